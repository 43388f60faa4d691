// Starts compiling the calculator window's small module from the page's
// head, so that compiling overlaps parsing and N shows as soon as app.js
// runs. The planner's module waits until N is painted (app.js). The single
// file carries the small module's bytes inline, just before this script.
(() => {
  const element = document.getElementById('vornaquist-window-wasm');
  let windowModule;
  if (element) {
    windowModule = vornaquistBytes(element).then((bytes) => WebAssembly.compile(bytes));
  } else {
    const fetched = () => fetch('vornaquist-window.wasm').then((response) => {
      if (!response.ok) throw new Error(`vornaquist-window.wasm: ${response.status}`);
      return response.arrayBuffer();
    });
    windowModule = typeof WebAssembly.compileStreaming === 'function'
      // A server that sends the bytes under another type: compiled unstreamed.
      ? WebAssembly.compileStreaming(fetch('vornaquist-window.wasm'))
        .catch(() => fetched().then((bytes) => WebAssembly.compile(bytes)))
      : fetched().then((bytes) => WebAssembly.compile(bytes));
  }
  globalThis.vornaquistWindow = windowModule;
  // app.js reports a failure where the reader sees it.
  windowModule.catch(() => {});
})();

// The bytes of a module carried inline as base64 of its gzip, taken out
// of the page: a promise of a Uint8Array.
function vornaquistBytes(element) {
  const text = element.textContent.trim();
  element.remove();
  let packed;
  if (typeof Uint8Array.fromBase64 === 'function') {
    packed = Uint8Array.fromBase64(text);
  } else {
    const binary = atob(text);
    packed = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) packed[i] = binary.charCodeAt(i);
  }
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream).arrayBuffer().then((buffer) => new Uint8Array(buffer));
}
