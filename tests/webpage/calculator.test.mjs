// The calculator typed into as a person would: N as the window gives it.
// Expected N are the worked values of the core's own tests (x87 hardware and
// exact rationals, tests/calc/samplesize_test.cpp), never the page's output.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import {
  commit, goto, openPage, repoRoot, settledBy, settledText, setUp, singleFileUrl, text, typeInto, value, visible,
} from './harness.mjs';

const { server, browser } = await setUp({ cli: true, single: true });

// steps: presses of "Increase design effect" from 1.0, each +0.5.
const worked = [
  { why: 'window defaults', events: '1', denominator: '10000', error: '1', steps: 0, n: '38416' },
  { why: 'two events', events: '2', denominator: '10000', error: '1', steps: 0, n: '76832' },
  { why: 'error two', events: '1', denominator: '10000', error: '2', steps: 0, n: '9604' },
  { why: 'design effect 1.5', events: '1', denominator: '10000', error: '1', steps: 1, n: '57624' },
  { why: 'top design effect 9.5', events: '1', denominator: '10000', error: '1', steps: 17, n: '364952' },
  { why: 'denominator 100000 from the list', events: '1', denominator: '100000', error: '1', steps: 0, n: '384160' },
  { why: '3841.6 rounds up', events: '1', denominator: '1000', error: '1', steps: 0, n: '3842' },
  { why: 'tie 1249.5 lands above', events: '170', denominator: '1000', error: '28', steps: 1, n: '1250' },
  { why: 'tie 129.5 lands below', events: '259', denominator: '10000', error: '392', steps: 2, n: '129' },
  { why: 'tiny x rounds to 0', events: '1', denominator: '1000', error: '500', steps: 0, n: '0' },
  { why: 'beyond 32 bits', events: '1000', denominator: '1000000', error: '1', steps: 0, n: '3841600000' },
  { why: 'beyond 32 bits, top design effect', events: '1000', denominator: '1000000', error: '1', steps: 17,
    n: '36495200000' },
  { why: 'a comma stops the denominator', events: '1', denominator: '10,000', error: '1', steps: 0, n: '38' },
  { why: 'a negative denominator', events: '1', denominator: '-1000', error: '1', steps: 0, n: '-3842' },
  { why: 'a hexadecimal denominator', events: '1', denominator: '$3E8', error: '1', steps: 0, n: '3842' },
  // The window clamps the 0 to 1 when the focus leaves.
  { why: 'no events, no failure', events: '0', denominator: '10000', error: '1', steps: 0, n: '0', left: '38416' },
  { why: 'a typed denominator of 5', events: '1', denominator: '5', error: '1', steps: 0, n: '19' },
];

const failures = [
  { why: 'empty denominator', events: '1', denominator: '', error: '1', alert: 'Floating point division by zero.' },
  { why: 'zero denominator', events: '1', denominator: '0', error: '1', alert: 'Floating point division by zero.' },
  { why: 'unreadable denominator', events: '1', denominator: 'abc', error: '1',
    alert: 'Floating point division by zero.' },
  { why: 'zero over zero', events: '0', denominator: '', error: '1', alert: 'Invalid floating point operation.' },
  { why: 'error 0 while typing', events: '1', denominator: '10000', error: '0', last: 'error',
    alert: 'Floating point division by zero.' },
];

async function fresh(width = 1280) {
  const page = await openPage(browser, { width });
  await goto(page, server.origin + '/');
  return page;
}

// A 0 in events or error lasts only while its field has the focus (the
// window clamps when the focus leaves), so that field is typed last.
async function fill(page, c) {
  const last = c.last ?? 'events';
  for (const f of ['denominator', 'error', 'events'].filter((f) => f !== last)) await typeInto(page, `#${f}`, c[f]);
  await typeInto(page, `#${last}`, c[last]);
}

describe('N as the window computes it', () => {
  for (const c of worked) {
    test(c.why, async () => {
      const page = await fresh();
      await fill(page, c);
      for (let i = 0; i < c.steps; ++i) await page.click('#de-up');
      const de = 1 + c.steps / 2;
      assert.equal(Number(await page.$eval('#design-effect', (e) => e.getAttribute('aria-valuenow'))), de);
      assert.equal(await settledText(page, '#n', c.n), c.n, `${JSON.stringify(c)}`);
      assert.equal(await visible(page, '#calc-alert'), false, 'no alert beside an N');
      // Leaving the field changes nothing for values within range.
      await commit(page);
      assert.equal(await settledText(page, '#n', c.left ?? c.n), c.left ?? c.n);
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }
});

describe('the window\'s failures, inline', () => {
  for (const c of failures) {
    test(c.why, async () => {
      const page = await fresh();
      await fill(page, c);
      assert.equal(await settledText(page, '#calc-alert', c.alert), c.alert);
      assert.equal(await visible(page, '#calc-alert'), true);
      assert.equal(await page.$eval('#calc-alert', (e) => e.getAttribute('role')), 'alert');
      assert.equal(await text(page, '#n'), '', 'no N beside a failure');
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }

  test('an error of 0 is clamped to 1 when the field is left', async () => {
    const page = await fresh();
    await typeInto(page, '#error', '0');
    assert.equal(await settledText(page, '#calc-alert', 'Floating point division by zero.'),
                 'Floating point division by zero.');
    await commit(page);
    assert.equal(await value(page, '#error'), '1');
    assert.equal(await settledText(page, '#n', '38416'), '38416');
    assert.ok(await settledBy(page, () => !document.querySelector('#calc-alert').checkVisibility()),
              'the alert goes once N is back');
    await page.close();
  });
});

describe('out-of-range values are rewritten when the field is left', () => {
  const clamps = [
    { why: 'events above 1000', field: '#events', typed: '1500', kept: '1000',
      others: { denominator: '1000000', error: '1' }, n: '3841600000' },
    { why: 'error above 500', field: '#error', typed: '600', kept: '500',
      others: { events: '1', denominator: '1000' }, n: '0' },
  ];
  for (const c of clamps) {
    test(c.why, async () => {
      const page = await fresh();
      for (const [k, v] of Object.entries(c.others)) await typeInto(page, `#${k}`, v);
      await typeInto(page, c.field, c.typed);
      await commit(page);
      assert.equal(await value(page, c.field), c.kept);
      assert.equal(await settledText(page, '#n', c.n), c.n);
      await page.close();
    });
  }
});

// The window's own tests' rows (tests/window/windowtest.cpp): captions kept as typed.
const captions = [
  { denominator: '100000', unit: 'day', rate: 'per 100000 per day', person: 'person-days', n: '384160' },
  { denominator: '10000', unit: 'week', rate: 'per 10000 per week', person: 'person-weeks', n: '38416' },
  { denominator: '1000', unit: 'month', rate: 'per 1000 per month', person: 'person-months', n: '3842' },
  { denominator: '1000000', unit: 'year', rate: 'per 1000000 per year', person: 'person-years', n: '3841600' },
  { denominator: '10000', unit: 'days', rate: 'per 10000 per days', person: 'person-dayss', n: '38416' },
  { denominator: '10000', unit: 'a\u00f1o', rate: 'per 10000 per a\u00f1o', person: 'person-a\u00f1os', n: '38416' },
  { denominator: '', unit: 'day', rate: 'per  per day', person: 'person-days', n: '' },
];

// The lists offered are the window's own, read from its form file.
test('the denominator and unit lists are the window\'s', async () => {
  const form = readFileSync(`${repoRoot}resources/VornaQuistCalc.ui`, 'utf8');
  const itemsOf = (name) => {
    const widget = new RegExp(`<widget [^>]*name="${name}">([\\s\\S]*?)</widget>`).exec(form);
    assert.ok(widget, name);
    return [...widget[1].matchAll(/<item><property name="text"><string[^>]*>([^<]*)<\/string>/g)].map((m) => m[1]);
  };
  const page = await fresh();
  const shown = (id) => page.$$eval(`#${id} option`, (all) => all.map((o) => o.value));
  assert.deepEqual(await shown('denominators'), itemsOf('cboDenominator'));
  assert.deepEqual(await shown('units'), itemsOf('cboUnitTime'));
  assert.ok((await shown('units')).length > 0);
  assert.equal(await page.$eval('#denominator', (e) => e.getAttribute('list')), 'denominators');
  assert.equal(await page.$eval('#unit', (e) => e.getAttribute('list')), 'units');
  await page.close();
});

test('the captions say what was typed, as the window\'s do', async () => {
  const page = await fresh();
  for (const c of captions) {
    await typeInto(page, '#denominator', c.denominator);
    await typeInto(page, '#unit', c.unit);
    assert.equal(await settledText(page, '#rate-caption', c.rate, { raw: true }), c.rate, JSON.stringify(c));
    assert.equal(await settledText(page, '#unit-caption', c.person, { raw: true }), c.person, JSON.stringify(c));
    assert.equal(await settledText(page, '#n', c.n), c.n, JSON.stringify(c));
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('the design effect steps stay within 1.0 and 9.5', async () => {
  const page = await fresh();
  const now = () => page.$eval('#design-effect', (e) => e.getAttribute('aria-valuenow'));
  for (let i = 0; i < 3; ++i) await page.click('#de-down');
  assert.equal(Number(await now()), 1);
  for (let i = 0; i < 20; ++i) await page.click('#de-up');
  assert.equal(Number(await now()), 9.5);
  assert.equal(await settledText(page, '#n', '364952'), '364952');
  assert.deepEqual(await page.$eval('#design-effect', (e) => [e.getAttribute('aria-valuemin'),
                                                              e.getAttribute('aria-valuemax')].map(Number)), [1, 9.5]);
  await page.close();
});

// The first frame a reader sees already shows N, for a plain link and for a
// link with inputs: N is worked out while the page is parsed, not after.
test('the first frame shows N, from the site and from the single file', async () => {
  const cases = [
    { query: '', n: '38416' },
    { query: '?events=2&de=1.5', n: '115248' },
  ];
  for (const base of [server.origin + '/', singleFileUrl]) {
    for (const c of cases) {
      const page = await openPage(browser);
      await page.evaluateOnNewDocument(() => {
        requestAnimationFrame(() => {
          const n = document.getElementById('n');
          window.vqFirstFrameN = n ? n.textContent : null;
        });
      });
      await goto(page, base + c.query);
      assert.equal(await page.evaluate(() => window.vqFirstFrameN), c.n, base + c.query);
      assert.equal(await text(page, '#n'), c.n);
      assert.deepEqual(page.problems, []);
      await page.close();
    }
  }
});
