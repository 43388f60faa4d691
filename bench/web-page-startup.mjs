// The web page's start-up and update times in headless Chromium, run on demand:
//   node bench/web-page-startup.mjs [runs]        (default 15; needs bash scripts/build-web
//                                                  and npm ci in tests/webpage)
// Start-up: navigation start to performance.mark("vornaquist-first-n") and to
// the first frame presented (first-contentful-paint), which shows N only if
// the mark came before it, for the
// site over a local server (under its Content-Security-Policy) and for the
// single file from file://, beside a minimal page served the same way (its
// load event and first paint), interleaved in each round, each in a fresh
// browser context so nothing is cached. Updates: a digit typed into the events
// field, from its keydown to #n changing, to the methods table, the scenario
// tables and the plot changing, and to the frame after each (requestAnimationFrame),
// timed with performance.now() inside the page. Prints median and worst.
import { existsSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, singleFile, singleFileUrl } from '../tests/webpage/harness.mjs';
import { siteRoot, startServer } from '../tests/webpage/server.mjs';

const runs = Number(process.argv[2] ?? 15);
if (!Number.isInteger(runs) || runs < 1) {
  console.error('usage: node bench/web-page-startup.mjs [runs]');
  process.exit(2);
}
for (const f of [siteRoot + 'index.html', singleFile]) {
  if (!existsSync(f)) {
    console.error(`${f} is missing: run bash scripts/build-web`);
    process.exit(1);
  }
}

const blankDir = await mkdtemp(join(tmpdir(), 'vornaquist-blank-'));
await writeFile(join(blankDir, 'index.html'), '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">'
  + '<title>Blank</title></head><body><p>Blank.</p></body></html>\n');
const site = await startServer(siteRoot);
const blank = await startServer(blankDir);
// Each fresh context opens a window, and Chromium loads the window's own
// omnibox pages beside the page measured, on the same two cores; a browser
// in use has them loaded already.
const browser = await launch(['--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,WebUIOmniboxFullPopup,PreloadTopChromeWebUI']);

async function inFreshContext(fn) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    return await fn(page);
  } finally {
    await context.close();
  }
}

const paintOf = (page) => page.evaluate(() =>
  performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN);

async function firstN(url) {
  return inFreshContext(async (page) => {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('vornaquist-first-n').length > 0,
                               { timeout: 30000, polling: 'raf' });
    // The first N may be marked before the first paint is reported.
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0,
                               { timeout: 10000, polling: 'raf' }).catch(() => {});
    return { firstN: await page.evaluate(() => performance.getEntriesByName('vornaquist-first-n')[0].startTime),
             paint: await paintOf(page) };
  });
}

async function blankPage() {
  return inFreshContext(async (page) => {
    await page.goto(blank.origin + '/', { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0,
                               { timeout: 10000, polling: 'raf' }).catch(() => {});
    return { load: await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd),
             paint: await paintOf(page) };
  });
}

// Watches #n and the report's parts from the next keydown on; window.vqWatch
// resolves with the time from the keydown to each one's first change and to
// the frame after it.
function watchUpdate() {
  const parts = { n: '#n', methods: '#methods-table', scenarios: '#scenarios', plot: '#plot' };
  window.vqWatch = new Promise((resolve) => {
    const times = {};
    let t0 = null;
    const observers = [];
    const done = () => {
      observers.forEach((o) => o.disconnect());
      resolve({ ...times, keydownSeen: t0 !== null });
    };
    const timer = setTimeout(done, 10000);
    document.addEventListener('keydown', () => { t0 = performance.now(); }, { capture: true, once: true });
    for (const [name, selector] of Object.entries(parts)) {
      const target = document.querySelector(selector);
      if (!target) continue;
      const o = new MutationObserver(() => {
        if (t0 === null || times[name] !== undefined) return;
        times[name] = performance.now() - t0;
        requestAnimationFrame(() => {
          times[`${name} frame`] = performance.now() - t0;
          if (Object.keys(parts).every((p) => times[`${p} frame`] !== undefined
                                      || !document.querySelector(parts[p]))) {
            clearTimeout(timer);
            done();
          }
        });
      });
      o.observe(target, { childList: true, subtree: true, characterData: true, attributes: true });
      observers.push(o);
    }
  });
}

async function updates(count) {
  return inFreshContext(async (page) => {
    await page.goto(site.origin + '/', { waitUntil: 'load' });
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1', { timeout: 30000 });
    const all = [];
    for (let i = 0; i < count; ++i) {
      await page.focus('#events');
      await page.$eval('#events', (e) => e.select());
      await page.evaluate(watchUpdate);
      await page.keyboard.press(String(2 + (i % 7)));
      all.push(await page.evaluate(() => window.vqWatch));
      await new Promise((r) => setTimeout(r, 100));
    }
    return all;
  });
}

const figures = {};
const add = (name, ms) => (figures[name] ??= []).push(ms);

// One warm-up of each, not counted: the first start of Chromium's processes.
await firstN(site.origin + '/');
await firstN(singleFileUrl);
await blankPage();
const order = ['site', 'single', 'blank'];
for (let r = 0; r < runs; ++r) {
  for (let k = 0; k < order.length; ++k) {
    const which = order[(r + k) % order.length];
    if (which === 'site') {
      const t = await firstN(site.origin + '/');
      add('site over HTTP: first N in the page', t.firstN);
      // The first frame shows N only if N came first.
      add('site over HTTP: first frame, showing N', t.firstN <= t.paint ? t.paint : NaN);
    } else if (which === 'single') {
      const t = await firstN(singleFileUrl);
      add('single file from file://: first N in the page', t.firstN);
      // The first frame shows N only if N came first.
      add('single file from file://: first frame, showing N', t.firstN <= t.paint ? t.paint : NaN);
    } else {
      const t = await blankPage();
      add('blank page over HTTP: load event', t.load);
      add('blank page over HTTP: first contentful paint', t.paint);
    }
  }
}
const changes = await updates(runs);
for (const c of changes) {
  if (!c.keydownSeen) console.error('a keydown went unseen');
  for (const part of ['n', 'methods', 'scenarios', 'plot']) {
    add(`typed digit to ${part} changed`, c[part] ?? Infinity);
    add(`typed digit to ${part} changed, next frame`, c[`${part} frame`] ?? Infinity);
  }
}

const version = await browser.version();
await browser.close();
await site.close();
await blank.close();
await rm(blankDir, { recursive: true, force: true });

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => (Number.isFinite(x) ? x.toFixed(1) : (Number.isNaN(x) ? 'n/a' : 'never')).padStart(9);
console.log(`${version}, ${runs} runs each, headless, 1280x800; milliseconds`);
console.log(`${'figure'.padEnd(58)}${'median'.padStart(9)}${'worst'.padStart(9)}`);
for (const [name, all] of Object.entries(figures)) {
  const xs = all.filter((x) => !Number.isNaN(x));
  const missing = all.length - xs.length;
  console.log(`${name.padEnd(58)}${ms(xs.length ? median(xs) : NaN)}${ms(xs.length ? Math.max(...xs) : NaN)}`
              + (missing ? `  (${missing} of ${all.length} runs reported none)` : ''));
}
const ratio = median(figures['site over HTTP: first frame, showing N']) / median(figures['blank page over HTTP: first contentful paint']);
console.log(`site's first frame against the blank page's (medians): ${ratio.toFixed(2)}x`);
