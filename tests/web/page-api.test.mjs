// What the web page asks of the WebAssembly module, against the native
// vornaquist-cli and the calculator's worked examples: the window's N and
// failure texts, the design-effect ladder, the report's document byte for
// byte, and the CLI's refusals split at the option they name.
//   VORNAQUIST_PACKAGE_DIR=<folder with node_modules/vornaquist> \
//   VORNAQUIST_CLI=<native vornaquist-cli> node --test tests/web/page-api.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';

const packageDir = join(process.env.VORNAQUIST_PACKAGE_DIR ?? '', 'node_modules', 'vornaquist');
const nativeCli = process.env.VORNAQUIST_CLI;
assert.ok(process.env.VORNAQUIST_PACKAGE_DIR && nativeCli, 'set VORNAQUIST_PACKAGE_DIR and VORNAQUIST_CLI');
const createVornaQuist = createRequire(import.meta.url)(join(packageDir, 'vornaquist-core.cjs'));
const core = await createVornaQuist({ wasmBinary: readFileSync(join(packageDir, 'vornaquist-core.wasm')) });

function withWords(words, f) {
  const list = new core.Words();
  try {
    for (const w of words) list.push_back(w);
    return f(list);
  } finally {
    list.delete();
  }
}

test('the calculator gives the window N, captions and failure texts', () => {
  const cases = [
    // events, error, denominator, unit, design effect -> n, failure
    [1, 1, '10000', 'day', '1.0', '38416', undefined],
    [1, 1, '100000', 'day', '1.0', '384160', undefined],
    [170, 28, '1000', 'day', '1.5', '1250', undefined], // 1249.5 on paper, to even
    [259, 392, '10000', 'day', '2.0', '129', undefined], // 129.5 on paper, to even
    [1, 1, '5', 'day', '1.0', '19', undefined],
    [1, 1, '-1000', 'day', '1.0', '-3842', undefined],
    [1, 1, '', 'day', '1.0', '', 'Floating point division by zero.'],
    [0, 1, '', 'day', '1.0', '', 'Invalid floating point operation.'],
    [1, 0, '10000', 'day', '1.0', '', 'Floating point division by zero.'],
  ];
  for (const [events, error, d, unit, de, n, failure] of cases) {
    const got = JSON.parse(core.calculator(events, error, d, unit, de));
    assert.equal(got.n, n, `${events} per ${d} ± ${error}`);
    assert.equal(got.failure, failure, `${events} per ${d} ± ${error}`);
    assert.equal(got.rateCaption, `per ${d} per ${unit}`);
    assert.equal(got.unitCaption, `person-${unit}s`);
  }
});

test('the design effect steps by 0.5 between 1.0 and 9.5', () => {
  let text = '1.0';
  const seen = [text];
  for (let i = 0; i < 20; ++i) seen.push((text = core.stepDesignEffect(text, true)));
  assert.equal(seen.at(-1), '9.5');
  assert.deepEqual(seen.slice(0, 18), Array.from({ length: 18 }, (_, i) => (1 + i / 2).toFixed(1)));
  assert.equal(core.stepDesignEffect('1.0', false), '1.0');
  assert.equal(core.stepDesignEffect('9.5', false), '9.0');
});

const documents = {
  'the defaults': ['--events', '1', '--denominator', '10000', '--error', '1'],
  'a relative error, mid-P, 90%': ['--events', '5', '--denominator', '1000', '--relative-error', '20', '--analysis',
                                   'midp', '--target', '90'],
  'a design effect, follow-up and loss, level 99': ['--events', '5', '--denominator', '1000', '--error', '2',
                                                    '--design-effect', '2.0', '--follow-up', '1', '--loss', '0.1',
                                                    '--level', '99', '--unit', 'year'],
  'a person-time': ['--events', '2', '--denominator', '1000', '--unit', 'week', '--person-time', '2000'],
};

test('the report is the CLI document, and its JSON holds the same words', () => {
  for (const [name, words] of Object.entries(documents)) {
    const native = spawnSync(nativeCli, [...words, '--format', 'html'], { encoding: 'utf8' });
    assert.equal(native.status, 0, name);
    const date = /<p class="meta">(\d{4}-\d{2}-\d{2}) /.exec(native.stdout);
    assert.ok(date, name);
    const html = withWords(words, (list) => core.documentHtml(list, date[1]));
    assert.equal(html, native.stdout, name);

    const report = JSON.parse(withWords(words, (list) => core.report(list, '2026-12-18')));
    assert.ok(html.includes(escaped(report.inputs)), name);
    for (const row of report.methods.rows) for (const cell of row) assert.ok(html.includes(escaped(cell)), `${name}: ${cell}`);
    const firstSentences = report.paragraph.body.split(" [")[0];
    assert.ok(firstSentences.length > 40 && html.includes(escaped(firstSentences)), name);
    assert.equal(report.personTime, words.includes('--person-time'), name);
    assert.equal(report.plot.table.rows.length > 0, true, name);
    assert.equal((report.plot.svg.match(/tabindex="0"/g) ?? []).length, report.plot.table.rows.length, name);
  }
});

test("the report's summary and scenarios are its two halves, whatever was asked in between", () => {
  const part = (words, name) => JSON.parse(withWords(words, (list) => core.reportPart(list, '2026-12-18', name)));
  const scenarioKeys = ['plot', 'scenarios'];
  const entries = Object.entries(documents);
  for (const [index, [name, words]] of entries.entries()) {
    const whole = JSON.parse(withWords(words, (list) => core.report(list, '2026-12-18')));
    const summary = part(words, 'summary');
    // Another plan between the two halves must not leak into the second.
    const [, other] = entries[(index + 1) % entries.length];
    part(other, 'summary');
    const scenarios = part(words, 'scenarios');
    assert.deepEqual(Object.keys(scenarios).sort(), scenarioKeys, name);
    assert.ok(scenarioKeys.every((key) => !(key in summary)), name);
    assert.deepEqual({ ...summary, ...scenarios }, whole, name);
    assert.deepEqual(part(words, 'all'), whole, name);
    assert.ok(scenarios.scenarios.length >= 1 && scenarios.plot.svg.startsWith('<svg'), name);
  }
  const refused = ['--events', '0', '--denominator', '10000', '--error', '1'];
  const { refusal } = JSON.parse(withWords(refused, (list) => core.report(list, '')));
  for (const name of ['summary', 'scenarios']) assert.deepEqual(part(refused, name).refusal, refusal, name);
  assert.match(part(documents['the defaults'], 'plot').refusal.message, /no part "plot"/);
});

function escaped(text) {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');
}

test('a refusal is the CLI line, split at the option it names', () => {
  const refused = [
    ['--events', '1', '--denominator', '10,000', '--error', '1'],
    ['--events', '0', '--denominator', '10000', '--error', '1'],
    ['--events', '1', '--denominator', '10000', '--error', '1', '--unit', 'fortnight'],
    ['--events', '1', '--denominator', '10000', '--error', '1', '--follow-up', '0'],
    ['--events', '1', '--denominator', '10000', '--relative-error', '1000'],
    ['--events', '1', '--denominator', '1', '--person-time', '1000000000000000', '--follow-up', '0.000001'],
  ];
  for (const words of refused) {
    const native = spawnSync(nativeCli, words, { encoding: 'utf8' });
    assert.equal(native.status, 2, words.join(' '));
    const line = native.stderr.replace(/^vornaquist-cli: /, '').trimEnd();
    for (const f of [core.report, core.documentHtml]) {
      const { refusal } = JSON.parse(withWords(words, (list) => f.call(core, list, '2026-12-18')));
      assert.equal(refusal.option ? `--${refusal.option}: ${refusal.message}` : refusal.message, line);
      assert.ok(refusal.option === '' || words.includes(`--${refusal.option}`), line);
    }
  }
});

test('the small calculator module gives the same answers as the planner module', async () => {
  // As a module whatever Node's guess for a .js file outside a "type": "module"
  // package (Node 18 reads it as CommonJS).
  const source = readFileSync(new URL('../../web/site/windowcore.js', import.meta.url), 'utf8');
  const { windowCore } = await import(`data:text/javascript,${encodeURIComponent(source)}`);
  const wasm = process.env.VORNAQUIST_WINDOW_WASM;
  assert.ok(wasm, 'set VORNAQUIST_WINDOW_WASM to vornaquist-window.wasm');
  const small = windowCore(readFileSync(wasm));
  const texts = ['10000', '100000', '5', '', '-1000', '10,000', '$3E8', 'abc', '99999999999', 'é'];
  for (const events of [0, 1, 170, 1000])
    for (const error of [0, 1, 28, 500])
      for (const d of texts)
        for (const de of ['1.0', '1.5', '9.5']) {
          const got = small.calculate(events, error, d, 'wéek', de);
          const want = JSON.parse(core.calculator(events, error, d, 'wéek', de));
          assert.deepEqual(got, { failure: '', ...want }, `${events} ${error} ${d} ${de}`);
        }
  for (const text of ['1.0', '9.5', '4.5', 'abc', '20'])
    for (const up of [true, false]) assert.equal(small.step(text, up), core.stepDesignEffect(text, up), text);
  assert.throws(() => small.calculate(1, 1, 'x'.repeat(5000), 'day', '1.0'), RangeError);
});

test("the page's loss is a percentage: the CLI's fraction, refused in percent", () => {
  const base = ['--events', '2', '--denominator', '1000', '--error', '1', '--follow-up', '5'];
  for (const [percent, fraction] of [['10', '0.10'], ['12.5', '0.125'], ['0', '0.00'], [' 99.9 ', '0.999'],
                                     ['.5', '0.005']]) {
    const native = spawnSync(nativeCli, [...base, '--loss', fraction, '--format', 'html'], { encoding: 'utf8' });
    assert.equal(native.status, 0, fraction);
    const date = /<p class="meta">(\d{4}-\d{2}-\d{2}) /.exec(native.stdout)[1];
    assert.equal(withWords([...base, '--loss-percent', percent], (list) => core.documentHtml(list, date)),
                 native.stdout, percent);
  }
  for (const [percent, what] of [['100', 'is out of range'], ['150', 'is out of range'], ['x', 'is not a percentage'],
                                 ['1e1', 'is not a percentage'], ['-5', 'is not a percentage'], ['', 'is not a percentage']]) {
    const { refusal } = JSON.parse(withWords([...base, '--loss-percent', percent], (list) => core.report(list, '')));
    assert.deepEqual(refusal, {
      option: 'loss',
      message: `${percent} ${what}; give a percentage from 0 to below 100 such as 10: the share of the follow-up lost`,
    });
  }
});
