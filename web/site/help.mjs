// The desktop help document (HTML 4) as the page's help: the same words,
// with anchors as ids, tables that scroll on a narrow screen and no inline
// styles, which the page's Content-Security-Policy refuses.
//   node web/site/help.mjs resources/help/VornaQuist.hlp build/web/site/help.html
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// The document's body, ids prefixed so that it can sit inside another page.
export function helpBody(source, prefix = '') {
  const start = source.search(/<body[^>]*>/i);
  const end = source.search(/<\/body>/i);
  if (start < 0 || end < 0) throw new Error('the help document has no body');
  let body = source.slice(source.indexOf('>', start) + 1, end);
  body = body.replace(/<!--[\s\S]*?-->/g, '');
  body = body.replace(/<a name="([^"]+)">/g, (_, name) => `<a id="${prefix}${name}">`);
  body = body.replace(/\sid="([^"]+)"/g, (_, id) => (id.startsWith(prefix) ? ` id="${id}"` : ` id="${prefix}${id}"`));
  body = body.replace(/href="#([^"]+)"/g, (_, target) => `href="#${prefix}${target}"`);
  body = body.replace(/\s(style|border|cellspacing|cellpadding)="[^"]*"/g, '');
  body = body.replace(/<th>/g, '<th scope="col">');
  // The contents come straight under the title.
  body = body.replace(/<h3>(Contents)<\/h3>/, '<h2>$1</h2>');
  let tables = 0;
  body = body.replace(/<table>([\s\S]*?)<\/table>/g, (_, inner) => {
    tables += 1;
    const heads = [...inner.matchAll(/<th[^>]*>([\s\S]*?)<\/th>/g)].map((m) => m[1].replace(/<[^>]+>/g, '').trim());
    const label = heads.length ? `Table: ${heads.join(', ')}` : `Table ${tables}`;
    return `<div class="scroll" tabindex="0" role="region" aria-label="${label.replace(/"/g, '&quot;')}"><table>${inner}</table></div>`;
  });
  return body.trim();
}

export function helpTitle(source) {
  const match = /<title>([\s\S]*?)<\/title>/i.exec(source);
  return match ? match[1].trim() : 'Help';
}

export function helpPage(source) {
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'self'; img-src 'self' data:; base-uri 'none'; form-action 'none'; object-src 'none'">
<meta name="color-scheme" content="light dark">
<title>${helpTitle(source)}</title>
<link rel="icon" href="icon.svg" type="image/svg+xml">
<link rel="stylesheet" href="style.css">
</head>
<body>
<header class="masthead">
  <p class="brand">VornaQuist</p>
  <a class="help-link" href="index.html">Back to the calculator</a>
</header>
<main class="help-page">
${helpBody(source)}
</main>
</body>
</html>
`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [source, target] = process.argv.slice(2);
  if (!source || !target) {
    console.error('usage: node help.mjs HELP-DOCUMENT OUTPUT.html');
    process.exit(2);
  }
  writeFileSync(target, helpPage(readFileSync(source, 'utf8')));
}
