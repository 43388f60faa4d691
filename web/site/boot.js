// Starts the WebAssembly module while the rest of the page loads: its
// compilation then overlaps parsing and the page's own modules, and app.js
// awaits the promise left here. The single file carries the module's bytes
// inline, just before this script.
globalThis.vornaquistCore = (() => {
  const factory = globalThis.createVornaQuist;
  if (typeof factory !== 'function') return Promise.reject(new Error('the calculator module did not load'));
  const embedded = document.getElementById('vornaquist-wasm');
  if (!embedded) return factory({});
  const text = atob(embedded.textContent.trim());
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  embedded.remove();
  return factory({ wasmBinary: bytes });
})();
// app.js reports a failure where the reader sees it.
globalThis.vornaquistCore.catch(() => {});
