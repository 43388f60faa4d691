// The plan in the address: a link opens the same plan, Back goes to the
// previous committed plan, and a link with bad values still gives a page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  enter, goto, openPage, settledBy, settledText, setUp, text, typeInto, value, visible,
} from './harness.mjs';

const { server, browser } = await setUp();

const keys = ['events', 'denominator', 'unit', 'error', 'de', 'question', 'relative', 'pt', 'level', 'analysis',
              'target', 'followup', 'loss'];

function inputsOf(page) {
  return page.evaluate(() => {
    const v = (id) => document.getElementById(id)?.value;
    return {
      events: v('events'), denominator: v('denominator'), unit: v('unit'), error: v('error'),
      de: document.getElementById('design-effect').getAttribute('aria-valuenow'),
      question: v('question'), relative: v('relative-error'), pt: v('person-time'), level: v('level'),
      analysis: v('analysis'), target: v('target'), followup: v('follow-up'), loss: v('loss'),
      n: document.getElementById('n').textContent.trim(),
    };
  });
}

const search = (page) => page.evaluate(() => location.search);

describe('the address holds the plan', () => {
  test('the defaults leave the address bare', async () => {
    const page = await openPage(browser);
    await goto(page, server.origin + '/');
    assert.equal(await search(page), '');
    await page.close();
  });

  const plans = [
    { why: 'the calculator and the report', events: '5', denominator: '1000', error: '2', steps: 1, level: '99',
      analysis: 'midp', target: '90', followUp: '4', loss: '25' },
    { why: 'a relative error', events: '7', unit: 'week', question: 'relative', relative: '12.5', analysis: 'jeffreys' },
    { why: 'a person-time', events: '2', denominator: '100000', unit: 'year', question: 'person-time',
      personTime: '2000000', level: '90' },
    { why: 'a window-only denominator', denominator: '10,000' },
  ];
  for (const plan of plans) {
    test(`a link opens the same plan: ${plan.why}`, async () => {
      const page = await openPage(browser);
      await goto(page, server.origin + '/');
      await enter(page, plan);
      const before = await inputsOf(page);
      const query = await search(page);
      const params = new URLSearchParams(query);
      assert.ok([...params.keys()].every((k) => keys.includes(k)), `unknown keys in ${query}`);
      for (const [k, v] of [['unit', 'day'], ['question', 'error'], ['level', '95'], ['analysis', 'exact'],
                            ['target', '80'], ['de', '1.0']])
        assert.ok(params.get(k) !== v, `${k}=${v} is a default and stays out of ${query}`);
      assert.equal(params.get('events'), plan.events ?? null);

      const other = await openPage(browser);
      await goto(other, server.origin + '/' + query);
      const after = await inputsOf(other);
      assert.deepEqual(after, before, query);
      assert.equal(await other.evaluate(() => location.search), query, 'opening the link keeps it');
      assert.deepEqual([...page.problems, ...other.problems], []);
      await other.close();
      await page.close();
    });
  }

  test('Back goes to the previous committed plan, Forward returns', async () => {
    const page = await openPage(browser);
    await goto(page, server.origin + '/');
    const state = async () => [await value(page, '#denominator'), await value(page, '#unit'), await text(page, '#n')];
    const commitField = async (id, v) => {
      await typeInto(page, id, v);
      await page.keyboard.press('Tab');
    };
    await commitField('#denominator', '100000');
    assert.equal(await settledText(page, '#n', '384160'), '384160');
    const first = await search(page);
    await commitField('#unit', 'week');
    await settledText(page, '#unit-caption', 'person-weeks');
    await commitField('#denominator', '1000');
    assert.equal(await settledText(page, '#n', '3842'), '3842');
    const third = await search(page);

    await page.goBack();
    await settledText(page, '#n', '384160');
    assert.deepEqual(await state(), ['100000', 'week', '384160'], 'Back: before the last change');
    await page.goBack();
    await settledBy(page, () => document.getElementById('unit').value === 'day');
    assert.deepEqual(await state(), ['100000', 'day', '384160'], 'Back again');
    assert.equal(await search(page), first);
    await page.goBack();
    await settledText(page, '#n', '38416');
    assert.deepEqual(await state(), ['10000', 'day', '38416'], 'Back to the defaults');
    assert.equal(await search(page), '');
    for (let i = 0; i < 3; ++i) await page.goForward();
    await settledText(page, '#n', '3842');
    assert.deepEqual(await state(), ['1000', 'week', '3842'], 'Forward to the last plan');
    assert.equal(await search(page), third);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('typing replaces the entry, it does not pile up history', async () => {
    const page = await openPage(browser);
    await goto(page, server.origin + '/');
    const length = await page.evaluate(() => history.length);
    await page.focus('#denominator');
    await page.$eval('#denominator', (e) => e.select());
    await page.keyboard.type('100000');
    assert.equal(await settledText(page, '#n', '384160'), '384160');
    assert.equal(await page.evaluate(() => history.length), length, 'no entry per keystroke');
    assert.equal(new URLSearchParams(await search(page)).get('denominator'), '100000',
                 'the address follows each keystroke');
    await page.close();
  });
});

describe('a link with bad values', () => {
  const links = [
    // Whatever the letters are read as, a zero denominator is one of the window's failures.
    { why: 'letters, a zero denominator, an unknown level', query: '?events=abc&denominator=0&level=42',
      alert: ['Floating point division by zero.', 'Invalid floating point operation.'] },
    { why: 'values out of range', query: '?events=5000&error=-3&de=42&followup=x&loss=200' },
    { why: 'an unknown question and analysis', query: '?question=bogus&analysis=none&target=7&unit=' },
    { why: 'a person-time of letters', query: '?question=person-time&pt=lots' },
    { why: 'broken escapes', query: '?events=%E0%A4%A&denominator=%' },
  ];
  for (const link of links) {
    test(link.why, async () => {
      const page = await openPage(browser);
      await page.goto(server.origin + '/' + link.query, { waitUntil: 'load' });
      const shown = await settledBy(page, () => document.documentElement.dataset.ready === '1'
        || document.querySelector('#calc-alert')?.checkVisibility()
        || document.querySelector('#report-alert')?.checkVisibility());
      assert.ok(shown, 'neither an N nor an inline message');
      assert.equal(await visible(page, '#calculator'), true, 'the calculator is there');
      // The report follows once the planner's module is ready.
      assert.ok(await settledBy(page, () => document.querySelector('#report').checkVisibility()), 'the report is there');
      assert.ok(['90', '95', '99'].includes(await value(page, '#level')));
      if (link.alert) {
        await settledBy(page, () => document.querySelector('#calc-alert')?.textContent.trim());
        const shown = await text(page, '#calc-alert');
        assert.ok(link.alert.includes(shown), `"${shown}" is one of the window's failures`);
        assert.equal(await text(page, '#n'), '');
      }
      await new Promise((r) => setTimeout(r, 300));
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }
});
