// One HTML file that works offline: the style sheet, the page's modules
// (joined into one), both WebAssembly modules' bytes (base64), the
// planner's factory and the script that starts them, the icon and the help,
// all inline. Inline scripts and styles are allowed by their hashes in the
// page's Content-Security-Policy, nothing else.
//   node web/site/build-single.mjs SITE-DIR HELP-DOCUMENT OUTPUT.html
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { bundle } from './bundle.mjs';
import { helpBody } from './help.mjs';

const [site, helpSource, output] = process.argv.slice(2);
if (!site || !helpSource || !output) {
  console.error('usage: node build-single.mjs SITE-DIR HELP-DOCUMENT OUTPUT.html');
  process.exit(2);
}

const read = (name) => readFileSync(join(site, name), 'utf8');
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// Text that closes its <script> or <style> early cannot go inline.
function inline(text, tag) {
  if (new RegExp(`</${tag}`, 'i').test(text)) throw new Error(`inline ${tag} would close early`);
  return text;
}

const css = inline(read('style.css'), 'style');
// The planner's glue as a factory that runs only when called, after N.
const glue = read('vornaquist-core.mjs').replace(/\nexport default createVornaQuist;\n$/, '\n');
const core = inline(`globalThis.vornaquistCoreFactory = () => {\n${glue}\nreturn createVornaQuist;\n};`, 'script');
const boot = inline(read('boot.js'), 'script');
const app = inline(bundle(read, 'app.js'), 'script');
// Gzipped, the planner's bytes are less than half the text for the parser.
const packed = (name) => gzipSync(readFileSync(join(site, name)), { level: 9 }).toString('base64');
const wasm = packed('vornaquist-core.wasm');
const windowWasm = packed('vornaquist-window.wasm');
const icon = readFileSync(join(site, 'icon.svg')).toString('base64');
const help = readFileSync(helpSource, 'utf8');

let page = read('index.html');
const replaceOnce = (pattern, replacement) => {
  if (!pattern.test(page)) throw new Error(`index.html: ${pattern} not found`);
  page = page.replace(pattern, () => replacement);
};

replaceOnce(/<!--[^>]*-->\n/, '');
replaceOnce(/(<link rel="preload"[^>]*>\n)+/, '');
replaceOnce(/(<link rel="modulepreload"[^>]*>\n)+/, "");
replaceOnce(/<link rel="icon"[^>]*>/, `<link rel="icon" href="data:image/svg+xml;base64,${icon}" type="image/svg+xml">`);
replaceOnce(/<link rel="stylesheet" href="style.css">/, `<style>${css}</style>`);
replaceOnce(/<script src="boot.js"><\/script>/,
  `<script type="application/octet-stream" data-encoding="gzip" id="vornaquist-window-wasm">${windowWasm}</script>\n`
  + `<script>${boot}</script>`);
replaceOnce(/<script type="module" src="app.js"><\/script>\n/, '');
replaceOnce(/<a id="help-link" class="help-link" href="help.html">/,
  '<a id="help-link" class="help-link" href="#help-contents" aria-haspopup="dialog">');
// After the page's markup: the help, then the page's module, which runs as
// soon as it is parsed (async), and only then the planner's bytes and glue,
// which take the parser a while and are not needed for N.
replaceOnce(/<\/body>/, `<dialog id="help-dialog" class="help" aria-label="Help">
<div class="help-bar"><button type="button" class="help-close">Close help</button></div>
<div class="help-body" tabindex="-1">
${helpBody(help, 'help-')}
</div>
</dialog>
<script type="module" async>${app}</script>
<script type="application/octet-stream" data-encoding="gzip" id="vornaquist-wasm">${wasm}</script>
<script>${core}</script>
</body>`);
replaceOnce(/content="default-src[^"]*"/, `content="default-src 'none'; script-src ${hash(core)} ${hash(boot)} ${hash(app)} 'wasm-unsafe-eval'; `
  + `style-src ${hash(css)}; img-src blob: data:; connect-src 'none'; base-uri 'none'; form-action 'none'; object-src 'none'"`);

writeFileSync(output, page);
