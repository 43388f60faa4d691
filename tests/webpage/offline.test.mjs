// Nothing leaves the page: no request but its own files, no cookies, no
// storage; and the single file works from disk with no server at all.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  cliReport, goto, launchFirefox, openPage, optionsOf, reportOf, settledText, setUp, singleFileUrl, typeInto,
  waitReport,
} from './harness.mjs';

const { server, browser } = await setUp({ single: true, cli: true, firefox: true });

// Loads the page, uses each part of it and gives every URL it asked for.
async function requestsOf(url) {
  const page = await openPage(browser);
  const urls = [];
  page.on('request', (r) => urls.push(r.url()));
  await goto(page, url);
  await waitReport(page);
  await typeInto(page, '#events', '2');
  await settledText(page, '#n', '76832');
  await page.select('#question', 'relative');
  await typeInto(page, '#relative-error', '20');
  await page.keyboard.press('Tab');
  await page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
  await page.click('#download-plot-png');
  await new Promise((r) => setTimeout(r, 500));
  const kept = await page.evaluate(() => ({
    cookies: document.cookie, local: localStorage.length, session: sessionStorage.length,
  }));
  const problems = page.problems;
  await page.close();
  return { urls, kept, problems };
}

const outside = (urls, own) => urls.filter((u) => !own(u) && !u.startsWith('data:') && !u.startsWith('blob:'));

describe('no request beyond the page\'s own files', () => {
  test('the site over HTTP', async () => {
    const { urls, kept, problems } = await requestsOf(server.origin + '/');
    assert.ok(urls.some((u) => u.endsWith('.wasm')), `the .wasm was fetched: ${urls.join(' ')}`);
    assert.deepEqual(outside(urls, (u) => u.startsWith(server.origin + '/')), []);
    assert.deepEqual(kept, { cookies: '', local: 0, session: 0 });
    assert.deepEqual(problems, []);
  });

  test('the single file from file://', async () => {
    const { urls, kept, problems } = await requestsOf(singleFileUrl);
    assert.deepEqual(outside(urls, (u) => u.split('#')[0].split('?')[0] === singleFileUrl), [],
                     'the single file asks for nothing beside it');
    assert.deepEqual(kept, { cookies: '', local: 0, session: 0 });
    assert.deepEqual(problems, []);
  });
});

test('the single file from file:// shows N and the methods table', async () => {
  const page = await openPage(browser);
  await goto(page, singleFileUrl);
  assert.equal(await settledText(page, '#n', '38416'), '38416');
  await waitReport(page);
  const expected = await cliReport(browser, optionsOf({}));
  const shown = await reportOf(page, 'page');
  assert.equal(shown.inputs, expected.inputs);
  assert.deepEqual(shown.methods, expected.methods);
  assert.equal(shown.paragraph, expected.paragraph);
  assert.deepEqual(page.problems, []);
  await page.close();
});

// The single file is also the page for a Firefox user who downloaded it.
test('the single file from file:// in Firefox gives the CLI\'s N and report', async () => {
  const plans = [
    { query: '', plan: {}, n: '38416' },
    { query: '?events=2&de=1.5&question=relative&relative=20&analysis=score', plan: { events: '2', steps: 1,
      question: 'relative', relative: '20', analysis: 'score' }, n: '115248' },
  ];
  const firefox = await launchFirefox();
  try {
    for (const p of plans) {
      const page = await firefox.newPage();
      const problems = [];
      page.on('pageerror', (e) => problems.push(e.message));
      page.on('console', (m) => {
        if (m.type() === 'error') problems.push(m.text());
      });
      await page.goto(singleFileUrl + p.query, { waitUntil: 'load' });
      await page.waitForFunction(() => document.documentElement.dataset.ready === '1', { timeout: 20000 });
      await page.waitForFunction(() => !document.getElementById('report').hidden
        && document.getElementById('report-body').getAttribute('aria-busy') === 'false'
        && document.querySelector('#scenarios table'), { timeout: 20000 });
      assert.equal(await page.$eval('#n', (e) => e.textContent), p.n, p.query);
      const expected = await cliReport(browser, optionsOf(p.plan));
      const shown = await reportOf(page, 'page');
      assert.equal(shown.inputs, expected.inputs, p.query);
      assert.equal(shown.answer, expected.answer, p.query);
      assert.deepEqual(shown.methods, expected.methods, p.query);
      assert.equal(shown.paragraph, expected.paragraph, p.query);
      assert.deepEqual(problems, [], p.query);
      await page.close();
    }
  } finally {
    await firefox.close();
  }
});
