// The report on the page against vornaquist-cli's HTML document for the same
// options: the same inputs line, answer, methods table, notes, scenarios,
// paragraph, references and definitions; and the CLI's refusals, inline.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  cliReport, enter, goto, openPage, optionsOf, refusalOf, reportOf, settledBy, settledReport, setUp, text, typeInto,
  visible,
} from './harness.mjs';

const { server, browser } = await setUp({ cli: true });

const plans = [
  { why: 'the defaults' },
  { why: 'a relative error at 90%, mid-P, a 90% chance', events: '5', denominator: '1000', question: 'relative',
    relative: '20', level: '90', analysis: 'midp', target: '90' },
  { why: 'a person-time at 99%, Jeffreys, in years', events: '2', denominator: '1000', unit: 'year',
    question: 'person-time', personTime: '2000000', level: '99', analysis: 'jeffreys' },
  { why: 'follow-up and loss, committed to N', events: '2', denominator: '1000', unit: 'year', followUp: '5',
    loss: '10', target: 'n' },
  { why: 'a design effect of 2.0, the score interval, weeks', events: '7', denominator: '100', unit: 'week',
    error: '3', steps: 2, analysis: 'score' },
  { why: 'Byar at 99%, a relative error of 12.5%, follow-up 2.5', events: '3', denominator: '100000',
    question: 'relative', relative: '12.5', level: '99', analysis: 'byar', followUp: '2.5' },
  { why: 'the normal interval, whose notes speak', analysis: 'normal' },
  { why: 'a person-time with follow-up and loss, score', events: '1', denominator: '10000', question: 'person-time',
    personTime: '500000', followUp: '3', loss: '20', analysis: 'score' },
];

describe('the report says what vornaquist-cli --format html says', () => {
  for (const plan of plans) {
    test(plan.why, async () => {
      const args = optionsOf(plan);
      const expected = await cliReport(browser, args);
      const page = await openPage(browser);
      await goto(page, server.origin + '/');
      await enter(page, plan);
      await settledReport(page, expected.inputs);
      // A refusal from the CLI's own check would make every row below moot.
      assert.equal(await visible(page, '#report-alert'), false, `a refusal: ${await text(page, '#report-alert')}`);
      const shown = await reportOf(page, 'page');
      const { html, ...want } = expected;
      assert.deepEqual(shown, want, `vornaquist-cli ${args.join(' ')}`);
      assert.ok(shown.methods.rows.length >= 1 && shown.methods.rowHeads, 'rows headed by <th scope=row>');
      if (shown.methods.marked >= 0) {
        const weight = await page.$eval('#methods-table', (t) => {
          const head = [...t.querySelectorAll('tr')].find((r) => r.querySelector('th[scope=col]'));
          return Number(getComputedStyle([...head.cells].find((c) => c.classList.contains('analysis'))).fontWeight);
        });
        assert.ok(weight >= 600, `the analysis column's header is bold (font-weight ${weight})`);
      }
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }
});

const refusals = [
  { why: 'a denominator written with a thousands separator', denominator: '10,000', field: '#denominator' },
  { why: 'no events, while the field has the focus', typedLast: ['#events', '0'], field: '#events' },
  { why: 'a relative error below 0.1%', question: 'relative', relative: '0.05', field: '#relative-error' },
  // The box takes a percentage, so the refusal speaks in percent, not in
  // the CLI's fraction.
  { why: 'a loss of all the follow-up', followUp: '5', loss: '100', field: '#loss',
    message: '100 is out of range; give a percentage from 0 to below 100 such as 10' },
  { why: 'a person-time past its range', question: 'person-time', personTime: '99999999999999999999',
    field: '#person-time' },
];

function refusalFor(plan) {
  const { option, message } = refusalOf(optionsOf(plan));
  return { option, message: plan.message ?? message };
}

describe('a plan vornaquist-cli refuses shows its message', () => {
  for (const plan of refusals) {
    test(plan.why, async () => {
      const args = optionsOf(plan);
      const { option, message } = refusalFor(plan);
      assert.equal(`#${option}`, plan.field, 'the CLI names the field the case is about');
      const page = await openPage(browser);
      await goto(page, server.origin + '/');
      await enter(page, plan);
      await settledBy(page, (m) => document.querySelector('#report-alert')?.textContent.includes(m), 8000, message);
      assert.equal(await visible(page, '#report-alert'), true, `vornaquist-cli ${args.join(' ')}: ${message}`);
      assert.equal(await page.$eval('#report-alert', (e) => e.getAttribute('role')), 'alert');
      const shown = await text(page, '#report-alert');
      assert.ok(shown.includes(message), `the alert "${shown}" holds the CLI's "${message}"`);
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  }

  test('the alert stands near the input it names', async () => {
    const page = await openPage(browser);
    await goto(page, server.origin + '/');
    for (const plan of refusals) {
      await page.goto(server.origin + '/', { waitUntil: 'load' });
      await settledBy(page, () => document.documentElement.dataset.ready === '1');
      await enter(page, plan);
      await settledBy(page, () => document.querySelector('#report-alert')?.checkVisibility());
      // The alert itself, or the text it places beside the field.
      const { message } = refusalFor(plan);
      const gap = await page.evaluate((f, m) => {
        const i = document.querySelector(f).getBoundingClientRect();
        const gapTo = (e) => {
          const a = e.getBoundingClientRect();
          return Math.max(0, i.top - a.bottom, a.top - i.bottom);
        };
        const holders = [...document.querySelectorAll('body *')].filter((e) => e.checkVisibility()
          && e.textContent.includes(m) && ![...e.children].some((c) => c.textContent.includes(m)));
        return Math.min(Infinity, ...holders.map(gapTo));
      }, plan.field, message);
      assert.ok(gap <= 120, `${plan.why}: the alert is ${gap} px from ${plan.field}`);
    }
    await page.close();
  });

  test('mending the input takes the alert away and brings the report back', async () => {
    const page = await openPage(browser);
    await goto(page, server.origin + '/');
    await enter(page, { denominator: '10,000' });
    assert.ok(await settledBy(page, () => document.querySelector('#report-alert')?.checkVisibility()));
    await typeInto(page, '#denominator', '10000');
    await page.keyboard.press('Tab');
    const expected = await cliReport(browser, optionsOf({}));
    await settledBy(page, () => !document.querySelector('#report-alert')?.checkVisibility());
    assert.equal(await visible(page, '#report-alert'), false);
    const shown = await reportOf(page, 'page');
    assert.equal(shown.inputs, expected.inputs);
    assert.deepEqual(shown.methods, expected.methods);
    await page.close();
  });
});
