// Module bytes carried as text: the site's script carries the calculator's
// module as a base64 string; the single file carries both modules in
// <script type="application/octet-stream"> elements.

export function fromBase64(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The calculator's module, at once: N is worked out while the page is
// still parsed, so its bytes are plain base64 (gzip would need a promise).
export function windowBytes() {
  if (typeof globalThis.vornaquistWindowBase64 === 'string') {
    const text = globalThis.vornaquistWindowBase64;
    delete globalThis.vornaquistWindowBase64;
    return fromBase64(text);
  }
  const element = document.getElementById('vornaquist-window-wasm');
  if (!element) throw new Error('the calculator module is missing');
  const text = element.textContent.trim();
  element.remove();
  return fromBase64(text);
}

// An element's base64 of gzip, taken out of the page: a promise of a Uint8Array.
export function gzippedBytes(element) {
  const packed = fromBase64(element.textContent.trim());
  element.remove();
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream).arrayBuffer().then((buffer) => new Uint8Array(buffer));
}
