// The exports: what the copy buttons put on the clipboard and what the
// download buttons save, against vornaquist-cli; and the printed page.
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  cli, cliReport, enter, goto, openPage, optionsOf, settledBy, settledReport, setUp, text, visible, waitReport,
} from './harness.mjs';

const { server, browser } = await setUp({ cli: true });
const folder = await mkdtemp(join(tmpdir(), 'vornaquist-exports-'));
const session = await browser.target().createCDPSession();
await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
await browser.defaultBrowserContext().overridePermissions(server.origin,
                                                          ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
after(() => rm(folder, { recursive: true, force: true }));

// A plan with notes, follow-up and a design effect, so every export has something to say.
const plan = { events: '5', denominator: '1000', error: '2', steps: 1, analysis: 'midp', followUp: '3' };
let page;
let expected;

async function statusAfter(click) {
  await page.$eval('#status', (e) => { e.textContent = ''; });
  await click();
  assert.ok(await settledBy(page, () => document.getElementById('status').textContent.trim() !== ''),
            'the status says what was done');
  return text(page, '#status');
}

async function copied(id) {
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await statusAfter(() => page.click(id));
  return page.evaluate(() => navigator.clipboard.readText());
}

async function downloaded(id) {
  const before = new Set(await readdir(folder));
  await statusAfter(() => page.click(id));
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    const files = await readdir(folder);
    const fresh = files.filter((f) => !before.has(f));
    if (fresh.length === 1 && !fresh[0].endsWith(".crdownload"))
      return { name: fresh[0], bytes: await readFile(join(folder, fresh[0])) };
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`${id} saved nothing in ${folder}`);
}

describe('exports', () => {
  before(async () => {
    expected = await cliReport(browser, optionsOf(plan));
    page = await openPage(browser);
    await goto(page, server.origin + '/');
    await waitReport(page);
    await enter(page, plan);
    await settledReport(page, expected.inputs);
  });

  test('copy N gives N', async () => {
    const want = JSON.parse(cli([...optionsOf(plan), '--format', 'json']).out).plans[0].n;
    assert.equal((await copied('#copy-n')).trim(), String(want));
  });

  test('copy paragraph gives the paragraph', async () => {
    const got = (await copied('#copy-paragraph')).replace(/\s+/g, ' ');
    assert.ok(got.includes(expected.paragraph), `"${got.slice(0, 200)}..." holds the CLI's paragraph`);
  });

  test('copy methods gives the inputs line above the table as TSV', async () => {
    const lines = (await copied('#copy-methods')).split(/\r?\n/).filter((l) => l !== '');
    assert.equal(lines[0], expected.inputs);
    const rows = lines.slice(1).map((l) => l.split('\t'));
    assert.deepEqual(rows.find((r) => r[0] === expected.methods.header[0]), expected.methods.header);
    for (const row of expected.methods.rows) assert.ok(rows.some((r) => r.join('\t') === row.join('\t')), row[0]);
  });

  test('the methods and scenario CSV files hold the tables', async () => {
    for (const [id, tables] of [['#download-methods-csv', [expected.methods]],
                                ['#download-scenarios-csv', expected.scenarios]]) {
      const { name, bytes } = await downloaded(id);
      assert.match(name, /\.csv$/);
      const csv = bytes.toString('utf8');
      for (const t of tables) for (const row of t.rows) assert.ok(csv.includes(row[0]), `${name} has the row ${row[0]}`);
    }
  });

  test('the plot as SVG and as PNG', async () => {
    const svg = await downloaded('#download-plot-svg');
    assert.match(svg.name, /\.svg$/);
    assert.match(svg.bytes.toString('utf8'), /^(<\?xml[^>]*>\s*)?<svg[\s>]/);
    const png = await downloaded('#download-plot-png');
    assert.match(png.name, /\.png$/);
    assert.deepEqual([...png.bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  });

  test('the printed page is the report without buttons', async () => {
    await page.emulateMediaType('print');
    try {
      for (const id of ['#download-report', '#copy-n', '#de-up'])
        assert.equal(await visible(page, id), false, `${id} is not printed`);
      for (const id of ['#methods-table', '#paragraph', '#inputs-line'])
        assert.equal(await visible(page, id), true, `${id} is printed`);
    } finally {
      await page.emulateMediaType(null);
    }
    assert.deepEqual(page.problems, []);
  });
});
