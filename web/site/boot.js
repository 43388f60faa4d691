// Starts both WebAssembly modules from the page's head, so that compiling
// them overlaps parsing and the page's own modules: first the calculator
// window's small one, for N, then the planner's, for the report. app.js
// awaits the promises left here. The single file carries the modules'
// bytes inline, just before this script.
(() => {
  const inline = (id) => {
    const element = document.getElementById(id);
    if (!element) return null;
    const text = atob(element.textContent.trim());
    element.remove();
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  };
  const fetched = () => fetch('vornaquist-window.wasm').then((response) => {
    if (!response.ok) throw new Error(`vornaquist-window.wasm: ${response.status}`);
    return response.arrayBuffer();
  });
  const windowBytes = inline('vornaquist-window-wasm');
  let windowModule;
  if (windowBytes) windowModule = WebAssembly.compile(windowBytes);
  else if (typeof WebAssembly.compileStreaming === 'function')
    // A server that sends the bytes under another type: compiled unstreamed.
    windowModule = WebAssembly.compileStreaming(fetch('vornaquist-window.wasm'))
      .catch(() => fetched().then((bytes) => WebAssembly.compile(bytes)));
  else windowModule = fetched().then((bytes) => WebAssembly.compile(bytes));
  globalThis.vornaquistWindow = windowModule;

  const factory = globalThis.createVornaQuist;
  globalThis.vornaquistCore = windowModule.catch(() => null).then(() => {
    if (typeof factory !== 'function') throw new Error('the planner module did not load');
    const bytes = inline('vornaquist-wasm');
    return factory(bytes ? { wasmBinary: bytes } : {});
  });
  // app.js reports a failure where the reader sees it.
  for (const promise of [globalThis.vornaquistWindow, globalThis.vornaquistCore]) promise.catch(() => {});
})();
