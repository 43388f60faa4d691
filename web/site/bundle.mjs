// The page's modules as one classic script, so that the site asks for one
// script where it asked for six (and the single file carries it inline).
// A classic script, because it runs where it stands in the page, before the
// rest is parsed; a module would wait for the whole page. With a .wasm, its
// bytes go first as a base64 string (globalThis.vornaquistWindowBase64).
//   node web/site/bundle.mjs SITE-SOURCE-DIR ENTRY.js [WINDOW.wasm] >OUT.js
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

// The page's modules import each other by relative name, one import a line,
// and export only declarations: joined in dependency order with those words
// taken out, they make one module.
export function bundle(read, entry) {
  const done = new Set();
  const parts = [];
  const visit = (name) => {
    if (done.has(name)) return;
    done.add(name);
    const source = read(name);
    const imports = [...source.matchAll(/^import\s+\{[^}]*\}\s+from\s+'\.\/([\w.-]+\.js)';\s*$/gm)];
    for (const match of imports) visit(match[1]);
    if (/^\s*import\s/m.test(source.replace(/^import\s+\{[^}]*\}\s+from\s+'\.\/[\w.-]+\.js';\s*$/gm, '')))
      throw new Error(`${name}: an import this bundler does not follow`);
    const body = source
      .replace(/^import\s+\{[^}]*\}\s+from\s+'\.\/[\w.-]+\.js';\s*$/gm, '')
      .replace(/^export\s+(?=(async\s+)?function|const|let|class)/gm, '');
    if (/^export\s/m.test(body)) throw new Error(`${name}: an export this bundler does not follow`);
    parts.push(`// ${name}\n${body}`);
  };
  visit(entry);
  // Strict and scoped, as the modules were.
  return `(() => {\n'use strict';\n${parts.join('\n')}\n})();\n`;
}


if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, entry, wasm] = process.argv.slice(2);
  if (!dir || !entry) {
    console.error('usage: node bundle.mjs SITE-SOURCE-DIR ENTRY.js [WINDOW.wasm]');
    process.exit(2);
  }
  if (wasm) process.stdout.write(`globalThis.vornaquistWindowBase64 = '${readFileSync(wasm).toString('base64')}';\n`);
  process.stdout.write(bundle((name) => readFileSync(join(dir, name), 'utf8'), entry));
}
