// The calculator and its planning report. Every figure and sentence comes
// from the WebAssembly module as a string; this file only places them.
import { state, readWhole, defaults, queryFromState, stateFromQuery } from './state.js';
import { renderSummary, renderScenarios, clearReport } from './report.js';
import { wireExports } from './exports.js';
import { windowCore } from './windowcore.js';
import { windowBytes, gzippedBytes } from './bytes.js';

const $ = (id) => document.getElementById(id);

const limits = {
  events: { minimum: 1, maximum: 1000 },
  error: { minimum: 1, maximum: 500 },
};

// The window's arithmetic (the small module, or the planner's own
// functions when it is missing) and the planner's module for the report.
let calc = null;
let core = null;
let lastCalc = null;

// The planner's module, once N is painted. The single file defines its
// factory and carries its bytes inline; the site imports it and the module
// fetches its .wasm beside the page.
async function loadCore() {
  // The single file's module runs before the page's end is parsed.
  if (document.readyState === 'loading')
    await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
  const factory = globalThis.vornaquistCoreFactory
    ? globalThis.vornaquistCoreFactory()
    : (await import('./vornaquist-core.mjs')).default;
  const inline = document.getElementById('vornaquist-wasm');
  return factory(inline ? { wasmBinary: await gzippedBytes(inline) } : {});
}

// The window's arithmetic at once, from the small module; where that cannot
// start, from the planner's module once it has loaded.
function windowCalculator() {
  try {
    return windowCore(windowBytes());
  } catch {
    return null;
  }
}

async function plannerCalculator() {
  core = await loadCore();
  return {
    calculate: (...texts) => JSON.parse(core.calculator(...texts)),
    step: (text, up) => core.stepDesignEffect(text, up),
  };
}

function withWords(words, call) {
  const vector = new core.Words();
  try {
    for (const word of words) vector.push_back(word);
    return call(vector);
  } finally {
    vector.delete();
  }
}

function today() {
  // en-CA writes the local date as YYYY-MM-DD.
  return new Date().toLocaleDateString('en-CA');
}

// --- The calculator -------------------------------------------------------

function inputs() {
  return {
    events: readWhole($('events').value, limits.events.minimum),
    error: readWhole($('error').value, limits.error.minimum),
    denominator: $('denominator').value,
    unit: $('unit').value,
    designEffect: $('design-effect').textContent,
  };
}

function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

function showAlert(element, text) {
  setText(element, text);
  element.hidden = text === '';
}

function updateN() {
  if (!calc) return;
  const { events, error, denominator, unit, designEffect } = inputs();
  const result = calc.calculate(events, error, denominator, unit, designEffect);
  lastCalc = result;
  const n = $('n');
  if (n.value !== result.n) n.value = result.n;
  setText($('rate-caption'), result.rateCaption);
  setText($('unit-caption'), result.unitCaption);
  // The report's boxes are parsed after the first N.
  const personTimeUnit = $('person-time-unit');
  if (personTimeUnit) setText(personTimeUnit, result.unitCaption);
  showAlert($('calc-alert'), result.failure || '');
  $('copy-n').disabled = result.n === '';
}

// As the window: on leaving the box a value out of range is clamped and
// written back; an empty box stays empty and reads as the minimum.
function clampOnChange(input, { minimum, maximum }) {
  const text = input.value;
  if (text === '') return false;
  const value = readWhole(text, minimum);
  const clamped = Math.min(Math.max(value, minimum), maximum);
  const fixed = String(clamped);
  if (/^[+-]?\d+$/.test(text) && clamped === value) return false;
  if (fixed === text) return false;
  input.value = fixed;
  return true;
}

function stepWhole(input, { minimum, maximum }, by) {
  const value = readWhole(input.value, minimum);
  input.value = String(Math.min(Math.max(value + by, minimum), maximum));
}

// The design effect moves only in the module's steps.
function stepDesignEffect(up, times = 1) {
  if (!calc) return;
  const spin = $('design-effect');
  let text = spin.textContent;
  for (let i = 0; i < times; ++i) {
    const next = calc.step(text, up);
    if (next === text) break;
    text = next;
  }
  setDesignEffect(text);
}

function setDesignEffect(text) {
  const spin = $('design-effect');
  setText(spin, text);
  spin.setAttribute('aria-valuenow', text);
  spin.setAttribute('aria-valuetext', text);
}

// A design effect from a link is taken only if the steps reach it.
function reachableDesignEffect(text) {
  let current = '1.0';
  for (let i = 0; i < 40; ++i) {
    if (current === text) return text;
    const next = calc.step(current, true);
    if (next === current) break;
    current = next;
  }
  return defaults.de;
}

// --- The report: its summary with N, its scenarios a task later --------

let reportQueued = false;
let lastWordsKey = null;

// The summary is quick, so it is drawn in the frame of the change that asked
// for it; a microtask joins the changes of one event.
function queueReport() {
  if (reportQueued) return;
  reportQueued = true;
  queueMicrotask(() => {
    reportQueued = false;
    updateReport();
  });
}

// The planner's words for the calculator's inputs and the report's choices.
export function reportWords() {
  const { events, error } = inputs();
  const words = ['--events', String(events), '--denominator', $('denominator').value, '--unit', $('unit').value];
  const question = $('question').value;
  if (question === 'relative') words.push('--relative-error', $('relative-error').value);
  else if (question === 'person-time') words.push('--person-time', $('person-time').value);
  else words.push('--error', String(error));
  words.push('--design-effect', $('design-effect').textContent, '--level', $('level').value,
    '--analysis', $('analysis').value);
  if (question !== 'person-time') words.push('--target', $('target').value);
  const followUp = $('follow-up').value;
  const loss = $('loss').value;
  if (followUp !== '') words.push('--follow-up', followUp);
  // The module reads the percentage and refuses it in percent.
  if (loss !== '') words.push('--loss-percent', loss);
  return words;
}

const refusalTargets = {
  events: 'events', denominator: 'denominator', unit: 'unit', error: 'error',
  'design-effect': 'design-effect', 'relative-error': 'relative-error', 'person-time': 'person-time',
  level: 'level', analysis: 'analysis', target: 'target', 'follow-up': 'follow-up', loss: 'loss',
};

let invalidInput = null;

function showRefusal(refusal) {
  const alert = $('report-alert');
  const targetId = refusalTargets[refusal.option];
  const target = targetId ? $(targetId) : null;
  const row = target ? target.closest('.calc-row, .choice-row') : null;
  const anchor = row && !row.hidden ? row : $('choices').lastElementChild;
  if (anchor !== alert && anchor.nextElementSibling !== alert) anchor.after(alert);
  if (invalidInput && invalidInput !== target) {
    invalidInput.removeAttribute('aria-invalid');
    invalidInput.removeAttribute('aria-errormessage');
  }
  invalidInput = target;
  if (target) {
    target.setAttribute('aria-invalid', 'true');
    target.setAttribute('aria-errormessage', 'report-alert');
  }
  showAlert(alert, refusal.message);
}

function hideRefusal() {
  const alert = $('report-alert');
  showAlert(alert, '');
  if (invalidInput) {
    invalidInput.removeAttribute('aria-invalid');
    invalidInput.removeAttribute('aria-errormessage');
    invalidInput = null;
  }
}

let lastReport = null;
// Each summary's number; its scenarios land only if no summary came since.
let generation = 0;
let pendingScenarios = null;

function planned(words, part) {
  try {
    return JSON.parse(withWords(words, (vector) => core.reportPart(vector, today(), part)));
  } catch (error) {
    return { refusal: { option: '', message: String(error && error.message ? error.message : error) } };
  }
}

const scenarioSections = () => [$('scenarios').closest('section'), $('plot').closest('section')];

function updateReport() {
  if (!core) return;
  const body = $('report-body');
  const words = reportWords();
  const key = words.join('\u0000');
  if (key === lastWordsKey) return;
  lastWordsKey = key;
  const current = ++generation;
  pendingScenarios = null;
  const result = planned(words, 'summary');
  if (result.refusal) {
    lastReport = null;
    showRefusal(result.refusal);
    // No figures stand while the inputs allow no plan.
    clearReport();
    body.hidden = true;
  } else {
    lastReport = result;
    hideRefusal();
    renderSummary(result);
    body.hidden = false;
    // Dimmed if they take long, so that figures for the inputs before are
    // not taken for the inputs now.
    for (const section of scenarioSections()) section.setAttribute('aria-busy', 'true');
    pendingScenarios = { words, generation: current };
    // After this frame is painted.
    requestAnimationFrame(() => setTimeout(() => updateScenarios(current), 0));
  }
  $('report-empty').hidden = lastReport !== null;
  body.setAttribute('aria-busy', 'false');
  setExportsEnabled(lastReport !== null);
}

function updateScenarios(wanted) {
  const pending = pendingScenarios;
  if (!pending || pending.generation !== wanted || generation !== wanted) return;
  pendingScenarios = null;
  const result = planned(pending.words, 'scenarios');
  if (generation !== wanted) return;
  if (result.refusal) {
    lastReport = null;
    showRefusal(result.refusal);
    clearReport();
    $('report-body').hidden = true;
    $('report-empty').hidden = false;
    setExportsEnabled(false);
    return;
  }
  Object.assign(lastReport, result);
  renderScenarios(result);
  for (const section of scenarioSections()) section.setAttribute('aria-busy', 'false');
}

// What the buttons save is the whole report: scenarios still to come are
// made now.
function wholeReport() {
  if (pendingScenarios) updateScenarios(pendingScenarios.generation);
  return lastReport;
}

function setExportsEnabled(on) {
  for (const id of ['copy-methods', 'download-methods-csv', 'download-scenarios-csv', 'download-plot-svg',
    'download-plot-png', 'copy-paragraph', 'download-report', 'print-report'])
    $(id).disabled = !on;
}

// --- The question's own boxes ---------------------------------------------

function showQuestionControls() {
  const question = $('question').value;
  $('relative-row').hidden = question !== 'relative';
  $('person-time-row').hidden = question !== 'person-time';
  $('target-row').hidden = question === 'person-time';
}

// The person-time starts at the calculator's N.
function seedPersonTime() {
  if ($('question').value === 'person-time' && $('person-time').value.trim() === '' && lastCalc && lastCalc.n !== '')
    $('person-time').value = lastCalc.n;
}

// --- The address ----------------------------------------------------------

function readState() {
  state.events = $('events').value;
  state.denominator = $('denominator').value;
  state.unit = $('unit').value;
  state.error = $('error').value;
  state.de = $('design-effect').textContent;
  state.question = $('question').value;
  state.relative = $('relative-error').value;
  state.pt = $('person-time').value;
  state.level = $('level').value;
  state.analysis = $('analysis').value;
  state.target = $('target').value;
  state.followup = $('follow-up').value;
  state.loss = $('loss').value;
  return state;
}

function selectValue(select, value, fallback) {
  const ok = [...select.options].some((option) => option.value === value);
  select.value = ok ? value : fallback;
}

function applyState(values) {
  applyCalculatorState(values);
  applyChoicesState(values);
}

function applyCalculatorState(values) {
  $('events').value = values.events;
  $('denominator').value = values.denominator;
  $('unit').value = values.unit;
  $('error').value = values.error;
  setDesignEffect(calc ? reachableDesignEffect(values.de) : values.de);
}

function applyChoicesState(values) {
  selectValue($('question'), values.question, defaults.question);
  $('relative-error').value = values.relative;
  $('person-time').value = values.pt;
  selectValue($('level'), values.level, defaults.level);
  selectValue($('analysis'), values.analysis, defaults.analysis);
  selectValue($('target'), values.target, defaults.target);
  $('follow-up').value = values.followup;
  $('loss').value = values.loss;
  showQuestionControls();
}

function addressFor(query) {
  return query === '' ? location.pathname : `${location.pathname}?${query}`;
}

// The history entry keeps the last committed query, so that an entry typed
// over and then left still goes Back to what was committed before it.
let committed = null;

function replaceAddress() {
  // Until the whole page is parsed the address stays as it came.
  if (committed === null) return;
  const query = queryFromState(readState());
  history.replaceState({ committed }, '', addressFor(query) + location.hash);
}

function commitAddress() {
  if (committed === null) return;
  const query = queryFromState(readState());
  if (query === committed) {
    history.replaceState({ committed }, '', addressFor(query) + location.hash);
    return;
  }
  history.replaceState({ committed }, '', addressFor(committed));
  committed = query;
  history.pushState({ committed }, '', addressFor(query));
}

// --- Wiring ---------------------------------------------------------------

function changed() {
  updateN();
  queueReport();
}

function wireCalculator() {
  $('calculator').addEventListener('submit', (event) => event.preventDefault());

  for (const id of ['events', 'denominator', 'unit', 'error']) {
    const input = $(id);
    input.addEventListener('input', () => {
      changed();
      replaceAddress();
    });
    input.addEventListener('change', () => {
      if (limits[id] && clampOnChange(input, limits[id])) changed();
      commitAddress();
    });
  }
  for (const id of ['events', 'error']) {
    const input = $(id);
    input.addEventListener('keydown', (event) => {
      if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
      event.preventDefault();
      stepWhole(input, limits[id], event.key === 'ArrowUp' ? 1 : -1);
      changed();
      replaceAddress();
    });
  }

  const step = (up, times) => {
    const before = $('design-effect').textContent;
    stepDesignEffect(up, times);
    if ($('design-effect').textContent === before) return;
    changed();
    commitAddress();
  };
  $('de-down').addEventListener('click', () => step(false, 1));
  $('de-up').addEventListener('click', () => step(true, 1));
  $('design-effect').addEventListener('keydown', (event) => {
    const moves = {
      ArrowUp: [true, 1], ArrowRight: [true, 1], ArrowDown: [false, 1], ArrowLeft: [false, 1],
      PageUp: [true, 2], PageDown: [false, 2], Home: [false, 40], End: [true, 40],
    };
    const move = moves[event.key];
    if (!move) return;
    event.preventDefault();
    step(...move);
  });
}

function wireChoices() {
  $('choices').addEventListener('submit', (event) => event.preventDefault());
  for (const id of ['question', 'level', 'analysis', 'target']) {
    $(id).addEventListener('change', () => {
      if (id === 'question') {
        showQuestionControls();
        seedPersonTime();
      }
      queueReport();
      commitAddress();
    });
  }
  for (const id of ['relative-error', 'person-time', 'follow-up', 'loss']) {
    const input = $(id);
    input.addEventListener('input', () => {
      queueReport();
      replaceAddress();
    });
    input.addEventListener('change', () => commitAddress());
  }
  window.addEventListener('popstate', (event) => {
    committed = event.state && typeof event.state.committed === 'string'
      ? event.state.committed : location.search.replace(/^\?/, '');
    applyState(stateFromQuery(location.search));
    seedPersonTime();
    changed();
  });
}

// The single file carries the help as a dialog.
function wireHelp() {
  const dialog = document.getElementById('help-dialog');
  if (!dialog) return;
  $('help-link').addEventListener('click', (event) => {
    event.preventDefault();
    dialog.showModal();
    dialog.querySelector('.help-body')?.focus();
  });
  dialog.querySelector('.help-close')?.addEventListener('click', () => dialog.close());
}

function applyLabels() {
  const labels = JSON.parse(core.labels());
  // The module's words and order; the choice made stays.
  const fill = (select, items) => {
    for (const item of items || []) {
      const option = [...select.options].find((candidate) => candidate.value === item.name);
      if (!option) continue;
      setText(option, item.label);
      select.append(option);
    }
  };
  fill($('analysis'), labels.methods);
  fill($('target'), labels.targets);
}

function fail(error) {
  showAlert($('calc-alert'), `The calculator could not start: ${error && error.message ? error.message : error}`);
  document.documentElement.dataset.ready = 'failed';
}

// Runs as soon as the calculator's markup is parsed, before the report's:
// N is worked out and shown in the page's first paint.
function startCalculator() {
  performance.mark('vornaquist-script');
  calc = windowCalculator();
  applyCalculatorState(stateFromQuery(location.search));
  wireCalculator();
  if (!calc) return;
  updateN();
  performance.mark('vornaquist-first-n');
}

async function startPage() {
  applyChoicesState(stateFromQuery(location.search));
  committed = queryFromState(readState());
  wireChoices();
  wireHelp();
  if (!calc) {
    try {
      calc = await plannerCalculator();
    } catch (error) {
      fail(error);
      return;
    }
    setDesignEffect(reachableDesignEffect(stateFromQuery(location.search).de));
    performance.mark('vornaquist-first-n');
  }
  updateN();
  document.documentElement.dataset.ready = '1';
  history.replaceState({ committed }, '', location.href);

  // The rest waits until N is painted.
  requestAnimationFrame(() =>
    setTimeout(async () => {
      try {
        core = core ?? await loadCore();
      } catch (error) {
        $('report-body').hidden = true;
        $('report').hidden = false;
        showAlert($('report-alert'), `The planning report could not start: ${error && error.message ? error.message : error}`);
        return;
      }
      applyLabels();
      seedPersonTime();
      wireExports({
        $, core: () => core, report: wholeReport, words: reportWords, withWords, today,
        n: () => (lastCalc ? lastCalc.n : ''),
      });
      updateReport();
      $('report').hidden = false;
    }, 0));
}

startCalculator();
// The rest after the first frame, which the page's thread leaves to the
// painting of N.
const afterFirstFrame = () => requestAnimationFrame(() => setTimeout(startPage, 0));
if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', afterFirstFrame, { once: true });
else afterFirstFrame();
