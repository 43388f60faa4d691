// Places the report's strings. Each part is redrawn only when its own text
// changed, so a keystroke that moves one figure rewrites little.
const byId = (id) => document.getElementById(id);

const shown = new Map();

function changedPart(name, value) {
  const key = JSON.stringify(value);
  if (shown.get(name) === key) return false;
  shown.set(name, key);
  return true;
}

function element(tag, text, attributes) {
  const made = document.createElement(tag);
  if (text !== undefined && text !== null) made.textContent = text;
  if (attributes) for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  return made;
}

// A table as the document has it: the header as column headers, the first
// cell of each row as its row header, the analysis column marked.
export function fillTable(table, data) {
  const marked = typeof data.marked === 'number' ? data.marked : -1;
  const mark = (cell, index) => {
    if (index === marked) cell.classList.add('analysis');
    return cell;
  };
  const parts = [];
  parts.push(element('caption', data.caption));
  const headRow = element('tr');
  data.header.forEach((text, index) => headRow.append(mark(element('th', text, { scope: 'col' }), index)));
  parts.push(element('thead'));
  parts[parts.length - 1].append(headRow);
  const body = element('tbody');
  for (const row of data.rows) {
    const line = element('tr');
    row.forEach((text, index) =>
      line.append(mark(index === 0 ? element('th', text, { scope: 'row' }) : element('td', text), index)));
    body.append(line);
  }
  parts.push(body);
  table.replaceChildren(...parts);
}

function scrollingTable(data, id) {
  const box = element('div', null, { class: 'scroll', tabindex: '0', role: 'region' });
  const table = element('table');
  if (id) table.id = id;
  fillTable(table, data);
  box.setAttribute('aria-label', data.caption);
  box.append(table);
  return box;
}

// Placeholders in square brackets are for the reader to fill in; numbers in
// them point to the references.
function fillParagraph(paragraph, body) {
  const pieces = [];
  for (const piece of body.split(/(\[[^\]]*\])/)) {
    if (piece === '') continue;
    const reference = /^\[(\d+)\]$/.exec(piece);
    if (reference) pieces.push(element('a', piece, { href: `#ref-${reference[1]}` }));
    else if (/^\[.*\]$/.test(piece)) pieces.push(element('mark', piece));
    else pieces.push(document.createTextNode(piece));
  }
  paragraph.replaceChildren(...pieces);
}

// All but the scenarios and the plot, which follow in a task of their own.
export function renderSummary(report) {
  if (changedPart('meta', [report.date, report.program]))
    byId('report-meta').textContent = [report.date, report.program].filter((text) => text).join(' · ');
  if (changedPart('title', report.title)) byId('report-title').textContent = report.title;
  if (changedPart('inputs', report.inputs)) byId('inputs-line').textContent = report.inputs;
  if (changedPart('answer', report.answer)) {
    const answer = byId('answer-line');
    answer.textContent = report.answer;
    answer.hidden = report.answer === '';
  }
  if (changedPart('methods', report.methods)) {
    const table = byId('methods-table');
    fillTable(table, report.methods);
    table.parentElement.setAttribute('aria-label', report.methods.caption);
    table.parentElement.removeAttribute('aria-labelledby');
  }
  if (changedPart('notes', report.notes)) {
    byId('notes').replaceChildren(...report.notes.map((note) => element('li', note)));
    byId('notes').hidden = report.notes.length === 0;
    byId('no-notes').hidden = report.notes.length !== 0;
  }
  if (changedPart('paragraph', report.paragraph.body)) fillParagraph(byId('paragraph'), report.paragraph.body);
  if (changedPart('references', report.paragraph.references)) {
    const references = report.paragraph.references;
    byId('references').replaceChildren(
      ...references.map((text, index) => element('li', text, { id: `ref-${index + 1}` })));
    byId('references').hidden = references.length === 0;
    byId('references-heading').hidden = references.length === 0;
  }
  if (changedPart('definitions', report.definitions)) {
    const items = [];
    for (const definition of report.definitions)
      items.push(element('dt', definition.term), element('dd', definition.meaning));
    byId('definitions').replaceChildren(...items);
  }
}

// The scenario tables and the plot.
export function renderScenarios(report) {
  if (changedPart('scenarios', report.scenarios))
    byId('scenarios').replaceChildren(...report.scenarios.map((table) => scrollingTable(table)));
  if (changedPart('svg', report.plot.svg)) {
    // The module's own drawing: a standalone <svg> with focusable points.
    byId('plot-image').innerHTML = report.plot.svg;
  }
  if (changedPart('plot-caption', report.plot.caption)) byId('plot-caption').textContent = report.plot.caption;
  if (changedPart('plot-description', report.plot.description))
    byId('plot-description').textContent = report.plot.description;
  if (changedPart('plot-table', report.plot.table)) {
    fillTable(byId('plot-table'), report.plot.table);
    byId('plot-table').parentElement.setAttribute('aria-label', report.plot.table.caption);
  }
}

export function clearReport() {
  shown.clear();
  for (const id of ['report-meta', 'inputs-line', 'answer-line', 'methods-table', 'notes', 'scenarios',
    'plot-image', 'plot-caption', 'plot-description', 'plot-table', 'paragraph', 'references', 'definitions'])
    byId(id).replaceChildren();
}
