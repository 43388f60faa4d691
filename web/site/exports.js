// Copying and saving: what the report shows, as text, CSV, SVG, PNG or the
// planner's own HTML document. Nothing leaves the page but a download.
function tableLines(table) {
  return [table.header, ...table.rows];
}

export function toTsv(table) {
  return tableLines(table).map((row) => row.map((cell) => cell.replace(/[\t\r\n]+/g, ' ')).join('\t')).join('\n');
}

function csvField(text) {
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function toCsv(table) {
  return tableLines(table).map((row) => row.map(csvField).join(',')).join('\r\n') + '\r\n';
}

function download(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Without the asynchronous clipboard (a file opened from disk in some
    // browsers), the selection's copy still works.
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.append(area);
    area.select();
    const done = document.execCommand('copy');
    area.remove();
    return done;
  }
}

// The SVG drawn into a canvas through an image from a blob: URL.
function svgToPng(svg, scale) {
  return new Promise((resolve, reject) => {
    const source = new Blob([svg], { type: 'image/svg+xml' });
    const url = URL.createObjectURL(source);
    const image = new Image();
    image.onload = () => {
      try {
        const canvas = document.createElement('canvas');
        canvas.width = Math.round(image.naturalWidth * scale);
        canvas.height = Math.round(image.naturalHeight * scale);
        const context = canvas.getContext('2d');
        context.fillStyle = '#ffffff';
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.drawImage(image, 0, 0, canvas.width, canvas.height);
        URL.revokeObjectURL(url);
        canvas.toBlob((png) => (png ? resolve(png) : reject(new Error('no picture'))), 'image/png');
      } catch (error) {
        URL.revokeObjectURL(url);
        reject(error);
      }
    };
    image.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('the plot could not be drawn'));
    };
    image.src = url;
  });
}

export function wireExports({ $, core, report, words, withWords, today, n }) {
  const say = (text) => {
    const status = $('status');
    // The same words twice are announced again.
    status.textContent = '';
    requestAnimationFrame(() => { status.textContent = text; });
  };
  const on = (id, action) => $(id).addEventListener('click', async () => {
    try {
      await action();
    } catch (error) {
      say(`Not done: ${error && error.message ? error.message : error}`);
    }
  });

  on('copy-n', async () => {
    const value = n();
    if (value === '') return;
    if (await copyText(value)) say(`Copied: N ${value}`);
  });
  on('copy-methods', async () => {
    const current = report();
    if (!current) return;
    if (await copyText(`${current.inputs}\n${toTsv(current.methods)}\n`)) say('Copied the methods table.');
  });
  on('download-methods-csv', () => {
    const current = report();
    if (!current) return;
    download('vornaquist-methods.csv', new Blob([toCsv(current.methods)], { type: 'text/csv' }));
    say('Saved vornaquist-methods.csv.');
  });
  on('download-scenarios-csv', () => {
    const current = report();
    if (!current) return;
    const text = current.scenarios.map((table) => `${csvField(table.caption)}\r\n${toCsv(table)}`).join('\r\n');
    download('vornaquist-scenarios.csv', new Blob([text], { type: 'text/csv' }));
    say('Saved vornaquist-scenarios.csv.');
  });
  on('download-plot-svg', () => {
    const current = report();
    if (!current) return;
    download('vornaquist-plot.svg', new Blob([current.plot.svg], { type: 'image/svg+xml' }));
    say('Saved vornaquist-plot.svg.');
  });
  on('download-plot-png', async () => {
    const current = report();
    if (!current) return;
    download('vornaquist-plot.png', await svgToPng(current.plot.svg, 2));
    say('Saved vornaquist-plot.png.');
  });
  on('copy-paragraph', async () => {
    const current = report();
    if (!current) return;
    const { body, references } = current.paragraph;
    const text = references.length === 0 ? body
      : `${body}\n\nReferences\n${references.map((item, index) => `${index + 1}. ${item}`).join('\n')}`;
    if (await copyText(`${text}\n`)) say('Copied the methods paragraph.');
  });
  on('download-report', () => {
    if (!report()) return;
    const html = withWords(words(), (vector) => core().documentHtml(vector, today()));
    if (html.startsWith('{')) {
      say(JSON.parse(html).refusal.message);
      return;
    }
    download('vornaquist-report.html', new Blob([html], { type: 'text/html' }));
    say('Saved vornaquist-report.html.');
  });
  on('print-report', () => window.print());
}
