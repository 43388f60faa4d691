// axe-core on the page and its help, light and dark, narrow and wide; and the
// page usable at 320 px without scrolling sideways.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  axePath, enter, goto, openPage, settledBy, setUp, waitReport,
} from './harness.mjs';

const { server, browser } = await setUp();

async function violations(page) {
  // axe arrives as an inline script, which the page's policy would rightly block.
  await page.addScriptTag({ path: axePath });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5),
    }));
  });
}

for (const scheme of ['light', 'dark']) {
  for (const width of [320, 1280]) {
    test(`no axe violations: ${scheme}, ${width} px`, async () => {
      const page = await openPage(browser, { width, height: 800, bypassCsp: true });
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await goto(page, server.origin + '/');
      assert.equal(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), scheme === 'dark');
      await waitReport(page);
      // The plot's table is part of the page too.
      await page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
      assert.deepEqual(await violations(page), []);
      if (width === 320) {
        const wide = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(wide <= 320, `the page is ${wide} px wide at 320`);
      }
      await page.close();
    });
  }

  test(`no axe violations with alerts shown: ${scheme}`, async () => {
    const page = await openPage(browser, { width: 1280, height: 800, bypassCsp: true });
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await goto(page, server.origin + '/');
    await waitReport(page);
    await enter(page, { denominator: '', question: 'relative', relative: '0.05' });
    assert.ok(await settledBy(page, () => document.querySelector('#calc-alert').checkVisibility()
      && document.querySelector('#report-alert').checkVisibility()), 'both alerts shown');
    assert.deepEqual(await violations(page), []);
    await page.close();
  });

  test(`no axe violations in the help: ${scheme}`, async () => {
    const page = await openPage(browser, { width: 1280, height: 800, bypassCsp: true });
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await page.goto(server.origin + '/help.html', { waitUntil: 'load' });
    assert.deepEqual(await violations(page), []);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
}
