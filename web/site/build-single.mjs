// One HTML file that works offline: the style sheet, the page's script,
// both WebAssembly modules' bytes (base64), the planner's factory, the icon
// and the help, all inline. Inline scripts and styles are allowed by their
// hashes in the page's Content-Security-Policy, nothing else.
//   node web/site/build-single.mjs SITE-DIR WINDOW.wasm HELP-DOCUMENT OUTPUT.html
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { bundle } from './bundle.mjs';
import { helpBody } from './help.mjs';

const [site, windowModule, helpSource, output] = process.argv.slice(2);
if (!site || !windowModule || !helpSource || !output) {
  console.error('usage: node build-single.mjs SITE-DIR WINDOW.wasm HELP-DOCUMENT OUTPUT.html');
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
const app = inline(bundle((name) => readFileSync(new URL(name, import.meta.url), 'utf8'), 'app.js'), 'script');
// Gzipped, the planner's bytes are less than half the text for the parser.
const wasm = gzipSync(readFileSync(join(site, 'vornaquist-core.wasm')), { level: 9 }).toString('base64');
// The calculator's are not: they are needed at once, and gunzip takes a promise.
const windowWasm = readFileSync(windowModule).toString('base64');
const icon = readFileSync(join(site, 'icon.svg')).toString('base64');
const help = readFileSync(helpSource, 'utf8');

let page = read('index.html');
const replaceOnce = (pattern, replacement) => {
  if (!pattern.test(page)) throw new Error(`index.html: ${pattern} not found`);
  page = page.replace(pattern, () => replacement);
};

replaceOnce(/<link rel="icon"[^>]*>/, `<link rel="icon" href="data:image/svg+xml;base64,${icon}" type="image/svg+xml">`);
replaceOnce(/<link rel="stylesheet" href="style.css">/, `<style>${css}</style>`);
replaceOnce(/  <!--[^>]*-->\n  <script src="app.js"><\/script>/,
  `  <script type="application/octet-stream" id="vornaquist-window-wasm">${windowWasm}</script>\n`
  + `  <script>${app}</script>`);
replaceOnce(/<a id="help-link" class="help-link" href="help.html">/,
  '<a id="help-link" class="help-link" href="#help-contents" aria-haspopup="dialog">');
// After the page's markup: the help, and only then the planner's bytes and
// glue, which take the parser a while and are not needed for N.
replaceOnce(/<\/body>/, `<dialog id="help-dialog" class="help" aria-label="Help">
<div class="help-bar"><button type="button" class="help-close">Close help</button></div>
<div class="help-body" tabindex="-1">
${helpBody(help, 'help-')}
</div>
</dialog>
<script type="application/octet-stream" data-encoding="gzip" id="vornaquist-wasm">${wasm}</script>
<script>${core}</script>
</body>`);
replaceOnce(/content="default-src[^"]*"/, `content="default-src 'none'; script-src ${hash(core)} ${hash(app)} 'wasm-unsafe-eval'; `
  + `style-src ${hash(css)}; img-src blob: data:; connect-src 'none'; base-uri 'none'; form-action 'none'; object-src 'none'"`);

writeFileSync(output, page);
