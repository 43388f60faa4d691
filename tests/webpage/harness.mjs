// What the page's tests share: Debian's Chromium through puppeteer-core, the
// built site served under its Content-Security-Policy, the native
// vornaquist-cli as the independent source, and small DOM helpers.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after } from 'node:test';
import puppeteer from 'puppeteer-core';
import { siteRoot, startServer } from './server.mjs';

export const repoRoot = fileURLToPath(new URL('../../', import.meta.url));
export const singleFile = fileURLToPath(new URL('../../build/web/vornaquist.html', import.meta.url));
export const singleFileUrl = pathToFileURL(singleFile).href;
export const cliPath = process.env.VORNAQUIST_CLI ?? fileURLToPath(new URL('../../build/release/cli/vornaquist-cli', import.meta.url));
export const axePath = fileURLToPath(new URL('./node_modules/axe-core/axe.min.js', import.meta.url));
const chromiumPath = process.env.VORNAQUIST_CHROMIUM ?? '/usr/bin/chromium';
const firefoxPath = process.env.VORNAQUIST_FIREFOX ?? '/usr/bin/firefox-esr';

// A missing build is a failure with a way out, never a skipped test.
export function requireBuilt({ site = true, single = false, cli = false, firefox = false } = {}) {
  const missing = [];
  if (site) for (const f of ['index.html', 'vornaquist-core.wasm'])
    if (!existsSync(siteRoot + f)) missing.push(`build/web/site/${f} (run: bash scripts/build-web)`);
  if (single && !existsSync(singleFile)) missing.push('build/web/vornaquist.html (run: bash scripts/build-web)');
  if (cli && !existsSync(cliPath))
    missing.push(`${cliPath} (run: cmake --preset release && cmake --build build/release --target vornaquist-cli)`);
  if (!existsSync(chromiumPath)) missing.push(`${chromiumPath} (run: bash scripts/install-deps --browser)`);
  if (firefox && !existsSync(firefoxPath)) missing.push(`${firefoxPath} (run: bash scripts/install-deps --browser)`);
  assert.deepEqual(missing, [], `not built:\n  ${missing.join('\n  ')}`);
}

export function launch(extraArgs = []) {
  const args = ['--no-first-run', '--no-default-browser-check', '--disable-gpu', '--font-render-hinting=none', ...extraArgs];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath, headless: true, args });
}

// What a test file starts with: the build checked, the site served and one
// Chromium, both closed once the file's tests are done.
export async function setUp(needs = {}) {
  requireBuilt(needs);
  const server = await siteServer();
  const browser = await launch();
  after(async () => {
    await browser.close();
    await server.close();
  });
  return { server, browser };
}

// Debian's Firefox ESR, driven over WebDriver BiDi.
export function launchFirefox() {
  return puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath, headless: true });
}

// The runner's server when it started one (VORNAQUIST_SITE_URL), else one of our own.
export async function siteServer() {
  if (process.env.VORNAQUIST_SITE_URL) {
    const origin = new URL(process.env.VORNAQUIST_SITE_URL).origin;
    return { origin, close: async () => {} };
  }
  return startServer();
}

// A page whose uncaught errors and console errors are collected in page.problems.
export async function openPage(browser, { width = 1280, height = 800, bypassCsp = false } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(20000);
  await page.setViewport({ width, height });
  if (bypassCsp) await page.setBypassCSP(true);
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`pageerror: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') page.problems.push(`console error: ${m.text()}`);
  });
  // A blocked inline style or script reports here even where the console is quiet.
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (e) => {
      console.error(`CSP violation: ${e.violatedDirective} ${e.blockedURI}`);
    });
  });
  return page;
}

export async function waitReady(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
}

// The report comes after the first N (the planner's module loads behind it).
export async function waitReport(page) {
  await page.waitForFunction(() => document.querySelector('#inputs-line')?.textContent.trim() !== ''
    && document.querySelector('#methods-table')?.querySelector('tbody tr, tr + tr')
    && document.querySelector('#plot svg'));
}

// The report for these inputs, whole: the summary comes in the keystroke's
// frame and the scenarios and plot a task later, so both are waited for.
export async function settledReport(page, inputs, timeout = 8000) {
  return settledBy(page, (x) => document.querySelector('#inputs-line')?.textContent.trim() === x
    && !document.querySelector('#report [aria-busy="true"]'), timeout, inputs);
}

export async function goto(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await waitReady(page);
}

// Replaces an input's text by typing, as a person would; empty text deletes.
export async function typeInto(page, selector, text) {
  await page.focus(selector);
  await page.$eval(selector, (e) => e.select());
  if (text === '') await page.keyboard.press('Backspace');
  else await page.keyboard.type(text);
}

export async function commit(page) {
  await page.keyboard.press('Tab');
}

export const text = (page, selector) => page.$eval(selector, (e) => e.textContent.trim().replace(/\s+/g, ' '));
export const value = (page, selector) => page.$eval(selector, (e) => e.value);
export const visible = (page, selector) =>
  page.$eval(selector, (e) => e.checkVisibility({ checkVisibilityCSS: true }) && e.getClientRects().length > 0);

// Waits until the element's text is the one expected, then gives what it holds,
// so that a wrong value fails the assertion with both shown, not a timeout.
export async function settledText(page, selector, expected, { timeout = 8000, raw = false } = {}) {
  // Inlined twice: code handed to the page may not build functions (no eval under its CSP).
  try {
    await page.waitForFunction((s, x, r) => {
      const t = document.querySelector(s)?.textContent ?? '';
      return (r ? t.trim() : t.trim().replace(/\s+/g, ' ')) === x;
    }, { timeout, polling: 50 }, selector, expected, raw);
  } catch {
    // fall through to the caller's assertion, which shows both
  }
  return page.evaluate((s, r) => {
    const t = document.querySelector(s)?.textContent ?? '';
    return r ? t.trim() : t.trim().replace(/\s+/g, ' ');
  }, selector, raw);
}

export async function settledBy(page, fn, timeout = 8000, ...args) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 50 }, ...args);
    return true;
  } catch {
    return false;
  }
}

export function cli(args) {
  const r = spawnSync(cliPath, args, { encoding: 'utf8' });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

// The CLI's one line for a refusal: "vornaquist-cli: --option: message".
export function refusalOf(args) {
  const r = cli(args);
  assert.equal(r.status, 2, `vornaquist-cli ${args.join(' ')} should refuse, wrote ${r.out.slice(0, 200)}`);
  const line = r.err.trim();
  const m = /^vornaquist-cli: --([a-z-]+): (.*)$/.exec(line);
  return m ? { option: m[1], message: m[2] } : { option: '', message: line.replace(/^vornaquist-cli: /, '') };
}

// What the report shows, read from a page in the same shape whether it is the
// page under test or the CLI's HTML document loaded into a browser.
export function reportOf(page, where) {
  return page.evaluate((w) => {
    const clean = (s) => s.trim().replace(/\s+/g, ' ');
    const q = (s) => document.querySelector(s);
    const table = (t) => {
      if (!t) return null;
      const head = [...t.rows].find((r) => r.querySelector('th[scope=col]'));
      const body = [...t.rows].filter((r) => r !== head);
      return {
        caption: clean(t.querySelector('caption')?.textContent ?? ''),
        header: head ? [...head.cells].map((c) => clean(c.textContent)) : [],
        rows: body.map((r) => [...r.cells].map((c) => clean(c.textContent))),
        marked: head ? [...head.cells].findIndex((c) => c.classList.contains('analysis')) : -1,
        rowHeads: body.every((r) => r.cells[0]?.matches('th[scope=row]')),
      };
    };
    const sel = w === 'cli'
      ? { inputs: '#inputs > p:not(.answer)', answer: '#inputs > p.answer', methods: '#methods table',
          paragraph: '#paragraph p' }
      : { inputs: '#inputs-line', answer: '#answer-line', methods: '#methods-table', paragraph: '#paragraph' };
    const methods = q(sel.methods);
    const texts = (s) => [...document.querySelectorAll(s)].map((e) => clean(e.textContent));
    return {
      inputs: clean(q(sel.inputs)?.textContent ?? ''),
      answer: clean(q(sel.answer)?.textContent ?? ''),
      methods: table(methods?.tagName === 'TABLE' ? methods : methods?.querySelector('table')),
      notes: texts('#notes li'),
      scenarios: [...document.querySelectorAll('#scenarios table')].map(table),
      plotCaption: clean(q('#plot figcaption')?.textContent ?? ''),
      paragraph: clean(q(sel.paragraph)?.textContent ?? ''),
      references: texts('#references li'),
      definitions: texts('#definitions dt').map((t, i) => [t, texts('#definitions dd')[i]]),
    };
  }, where);
}

// The CLI's HTML document for these options, read in a second page.
export async function cliReport(browser, args) {
  const r = cli([...args, '--format', 'html']);
  assert.equal(r.status, 0, `vornaquist-cli ${args.join(' ')} --format html: ${r.err}`);
  const page = await browser.newPage();
  try {
    await page.setContent(r.out, { waitUntil: 'load' });
    return { html: r.out, ...(await reportOf(page, 'cli')) };
  } finally {
    await page.close();
  }
}

// A plan as the page's fields hold it: steps are presses of "Increase design
// effect" from 1.0; the report's fields by their select values; the loss in
// percent, as the page asks for it. typedLast: [selector, text] typed after
// everything else and left focused, for a value the field keeps only while
// it has the focus (the window clamps when the focus leaves).
const defaults = { events: '1', denominator: '10000', unit: 'day', error: '1', steps: 0, question: 'error',
                   level: '95', analysis: 'exact', target: '80' };

// '10' -> '0.1', '12.5' -> '0.125', '100' -> '1': moved by text, not by doubles.
export function percentAsFraction(percent) {
  const [whole, fraction = ''] = percent.split('.');
  const digits = whole.padStart(3, '0') + fraction;
  const point = digits.length - fraction.length - 2;
  const after = digits.slice(point).replace(/0+$/, '');
  return digits.slice(0, point).replace(/^0+(?=\d)/, '') + (after ? `.${after}` : '');
}

// The command line the page's inputs stand for.
export function optionsOf(plan) {
  const p = { ...defaults, ...plan };
  const args = ['--events', p.events, '--denominator', p.denominator, '--unit', p.unit];
  if (p.question === 'relative') args.push('--relative-error', p.relative);
  else if (p.question === 'person-time') args.push('--person-time', p.personTime);
  else args.push('--error', p.error);
  args.push('--design-effect', (1 + p.steps / 2).toFixed(1), '--level', p.level, '--analysis', p.analysis);
  if (p.question !== 'person-time') args.push('--target', p.target);
  if (p.followUp !== undefined) args.push('--follow-up', p.followUp);
  if (p.loss !== undefined) args.push('--loss', percentAsFraction(p.loss));
  if (p.typedLast) args.splice(args.indexOf(`--${p.typedLast[0].slice(1)}`) + 1, 1, p.typedLast[1]);
  return args;
}

async function choose(page, selector, wanted) {
  const got = await page.select(selector, wanted);
  assert.deepEqual(got, [wanted], `${selector} has no option of value ${wanted}`);
}

// Enters a plan as a person would: the calculator's fields, then the report's.
export async function enter(page, plan) {
  const p = { ...defaults, ...plan };
  for (const f of ['events', 'denominator', 'unit', 'error'])
    if (p[f] !== defaults[f]) await typeInto(page, `#${f}`, p[f]);
  for (let i = 0; i < p.steps; ++i) await page.click('#de-up');
  // The report's own fields show once the planner's module is in; keys
  // typed before then would land nowhere.
  await page.waitForFunction(() => !document.getElementById('report').hidden);
  if (p.question !== 'error') await choose(page, '#question', p.question);
  if (p.question === 'relative') await typeInto(page, '#relative-error', p.relative);
  if (p.question === 'person-time') await typeInto(page, '#person-time', p.personTime);
  for (const f of ['level', 'analysis']) if (p[f] !== defaults[f]) await choose(page, `#${f}`, p[f]);
  if (p.question !== 'person-time' && p.target !== defaults.target) await choose(page, '#target', p.target);
  if (p.followUp !== undefined) await typeInto(page, '#follow-up', p.followUp);
  if (p.loss !== undefined) await typeInto(page, '#loss', p.loss);
  if (p.typedLast) await typeInto(page, ...p.typedLast);
  else await page.keyboard.press('Tab');
}
