// The page with the keyboard alone: Tab reaches every control and export in
// a sensible order, the design effect and a select answer their keys, and an
// export runs on Enter.
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  cli, cliReport, goto, openPage, optionsOf, reportOf, settledBy, settledText, setUp, text, waitReport,
} from './harness.mjs';

const { server, browser } = await setUp({ cli: true });

const calculatorOrder = ['events', 'denominator', 'unit', 'error', 'design-effect'];
const reportControls = ['question', 'level', 'analysis', 'target', 'follow-up', 'loss'];
const exportButtons = ['copy-n', 'copy-paragraph', 'copy-methods', 'download-methods-csv', 'download-scenarios-csv',
                       'download-plot-svg', 'download-plot-png', 'download-report'];

async function focusOrder(page, limit = 150) {
  await page.focus('#events');
  const order = [];
  for (let i = 0; i < limit; ++i) {
    const id = await page.evaluate(() => {
      const e = document.activeElement;
      if (!e || e === document.body) return '';
      if (e.closest('#plot')) return `plot:${e.getAttribute('aria-label') ?? ''}`;
      return e.id || `${e.tagName.toLowerCase()}:${e.getAttribute('aria-label') ?? ''}`;
    });
    if (i > 0 && (id === 'events' || id === '')) break;
    order.push(id);
    if (id === 'download-report') break;
    await page.keyboard.press('Tab');
  }
  return order;
}

test('Tab goes through every control and every export, in reading order', async () => {
  const page = await openPage(browser);
  await goto(page, server.origin + '/');
  await waitReport(page);
  const order = await focusOrder(page);
  const missing = [...calculatorOrder, ...reportControls, ...exportButtons].filter((id) => !order.includes(id));
  assert.deepEqual(missing, [], `focus order: ${order.join(' ')}`);
  const at = calculatorOrder.map((id) => order.indexOf(id));
  assert.deepEqual(at, [...at].sort((a, b) => a - b), `the calculator in reading order: ${order.join(' ')}`);
  assert.ok(Math.max(...at) < order.indexOf('question'), 'the calculator before the report');
  assert.equal(order.at(-1), 'download-report');
  // The plot's points, each named, one Tab stop each.
  const points = await page.$$eval('#plot svg [tabindex="0"]', (all) => all.map((e) => e.getAttribute('aria-label')));
  assert.ok(points.length > 0 && points.every((l) => l && l.trim()), `named plot points: ${points.join(' | ')}`);
  assert.deepEqual(order.filter((id) => id.startsWith('plot:')), points.map((l) => `plot:${l}`));
  // The inputs of the other questions are hidden and out of the order.
  for (const hidden of ['relative-error', 'person-time']) assert.ok(!order.includes(hidden), `${hidden} is hidden`);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('the design effect answers ArrowUp, End, Home and ArrowDown', async () => {
  const page = await openPage(browser);
  await goto(page, server.origin + '/');
  await page.focus('#design-effect');
  const now = () => page.$eval('#design-effect', (e) => [e.getAttribute('aria-valuenow'),
                                                         e.getAttribute('aria-valuetext')]);
  // Expected N: 38416 times the design effect, the core's own worked values.
  for (const [key, de, n] of [['ArrowUp', '1.5', '57624'], ['End', '9.5', '364952'], ['ArrowDown', '9.0', '345744'],
                              ['Home', '1.0', '38416'], ['ArrowDown', '1.0', '38416']]) {
    await page.keyboard.press(key);
    assert.equal(await settledText(page, '#n', n), n, `${key} to ${de}`);
    const [valuenow, valuetext] = await now();
    assert.equal(Number(valuenow), Number(de), key);
    assert.ok(valuetext?.includes(de), `aria-valuetext "${valuetext}" says ${de}`);
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'design-effect', 'the focus stays');
  await page.close();
});

test('a select changes with the keyboard and the report follows', async () => {
  const page = await openPage(browser);
  await goto(page, server.origin + '/');
  // The choices are the report's: they show once the planner's module is in.
  await waitReport(page);
  await page.focus('#level');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.$eval('#level', (e) => e.value), '99');
  const expected = await cliReport(browser, optionsOf({ level: '99' }));
  await settledText(page, '#inputs-line', expected.inputs);
  const shown = await reportOf(page, 'page');
  assert.equal(shown.inputs, expected.inputs);
  assert.deepEqual(shown.methods, expected.methods);
  await page.close();
});

test('Enter on "download report" saves vornaquist-cli\'s HTML document for the plan', async () => {
  const folder = await mkdtemp(join(tmpdir(), 'vornaquist-download-'));
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  try {
    const page = await openPage(browser);
    await goto(page, server.origin + '/');
    await page.focus('#design-effect');
    await page.keyboard.press('ArrowUp');
    await settledText(page, '#n', '57624');
    await waitReport(page);
    await page.focus('#download-report');
    await page.keyboard.press('Enter');
    const saved = join(folder, 'vornaquist-report.html');
    const done = await settledFile(folder, 'vornaquist-report.html');
    assert.ok(done, `no vornaquist-report.html in ${folder}: ${(await readdir(folder)).join(', ')}`);
    const want = cli([...optionsOf({ steps: 1 }), '--format', 'html']);
    assert.equal(want.status, 0);
    // The page dates it with the browser's day, the CLI with its own.
    const undated = (s) => s.replace(/(<p class="meta">)\d{4}-\d{2}-\d{2}/, '$1DATE');
    assert.equal(undated(await readFile(saved, 'utf8')), undated(want.out));
    assert.ok(await settledBy(page, () => document.getElementById('status').textContent.trim() !== ''),
              'the status says what was saved');
    assert.match(await text(page, '#status'), /\S/);
    assert.deepEqual(page.problems, []);
    await page.close();
  } finally {
    await session.detach();
    await rm(folder, { recursive: true, force: true });
  }
});

async function settledFile(folder, name, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const files = await readdir(folder);
    if (files.includes(name) && !files.some((f) => f.endsWith('.crdownload'))) return true;
    await new Promise((r) => setTimeout(r, 100));
  }
  return false;
}
