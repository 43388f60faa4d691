// The npm package, installed from its tarball, against the native
// vornaquist-cli: the same bytes and exit status for a table of command
// lines, and plan() giving the objects the native JSON holds.
//   VORNAQUIST_PACKAGE_DIR=<folder with node_modules/vornaquist> \
//   VORNAQUIST_CLI=<native vornaquist-cli> node --test tests/web/
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { closeSync, existsSync, openSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const packageDir = process.env.VORNAQUIST_PACKAGE_DIR;
const nativeCli = process.env.VORNAQUIST_CLI;
assert.ok(packageDir && nativeCli, 'set VORNAQUIST_PACKAGE_DIR and VORNAQUIST_CLI');
const vornaquist = await import(pathToFileURL(join(packageDir, 'node_modules', 'vornaquist', 'index.js')).href);

function native(args) {
  const r = spawnSync(nativeCli, args, { encoding: 'buffer' });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

// npx as a user runs it, never reaching for the registry.
function npx(args) {
  const r = spawnSync('npx', ['--no-install', 'vornaquist', ...args], { cwd: packageDir, encoding: 'buffer' });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

const personsPast2To53 = ['--events', '1', '--denominator', '2147483647', '--person-time', '1000000000000000',
                          '--follow-up', '0.03', '--loss', '0.1', '--methods', 'exact,normal'];

const plans = {
  'the first worked example': ['--events', '1', '--denominator', '10000', '--error', '1'],
  'the second worked example': ['--events', '5', '--denominator', '1000', '--relative-error', '20', '--methods',
                                'exact,midp', '--rate-band', '0.8,1.2'],
  'a design effect': ['--events', '5', '--denominator', '1000', '--error', '2', '--design-effect', '2.0'],
  'a design effect of many decimals': ['--events', '5', '--denominator', '1000', '--error', '2', '--design-effect',
                                       '2.345678901'],
  'lists, as CSV': ['--events', '1,5', '--denominator', '10000', '--error', '1', '--design-effect', '1.0,2.0',
                    '--format', 'csv'],
  'lists, as JSON': ['--events', '1,5', '--denominator', '10000,1000', '--error', '1', '--format', 'json'],
  'a person-time': ['--events', '2', '--denominator', '1000', '--unit', 'year', '--person-time', '2000000'],
  'persons past 2^53, JSON': [...personsPast2To53, '--format', 'json'],
  'persons past 2^53, text': personsPast2To53,
  'follow-up and loss, CSV': ['--events', '2', '--denominator', '1000', '--unit', 'year', '--error', '1',
                              '--follow-up', '5', '--loss', '0.1', '--format', 'csv'],
  'level 99 and the Jeffreys analysis': ['--events', '3', '--denominator', '100000', '--error', '2', '--level', '99',
                                         '--analysis', 'jeffreys', '--methods', 'jeffreys,exact,byar'],
  'level 90, weeks': ['--events', '7', '--denominator', '100', '--error', '3', '--level', '90', '--unit', 'week'],
  'values joined to options': ['--events=5', '--denominator=1000', '--error=1'],
  'the largest inputs': ['--events', '1000', '--denominator', '2147483647', '--error', '500', '--design-effect', '9.5'],
  'the smallest inputs': ['--events', '1', '--denominator', '1', '--error', '1', '--design-effect', '1.0'],
  'a rate band far out': ['--events', '1', '--denominator', '100', '--error', '1', '--rate-band', '0.01,10'],
  '--help': ['--help'],
  '--version': ['--version'],
};

const refusals = {
  'no options': [],
  'letters for a number': ['--events', 'x', '--denominator', '10000', '--error', '1'],
  'a plus sign': ['--events', '1', '--denominator', '10000', '--error', '1', '--design-effect', '+2.0'],
  'a leading space': ['--events', '1', '--denominator', '10000', '--error', '1', '--design-effect', ' 2.0'],
  'a hexadecimal float': ['--events', '1', '--denominator', '10000', '--error', '1', '--design-effect', '0x1p1'],
  'an exponent': ['--events', '1', '--denominator', '10000', '--error', '1', '--design-effect', '2e0'],
  'infinity': ['--events', '1', '--denominator', '10000', '--error', '1', '--design-effect', 'inf'],
  'not a number': ['--events', '1', '--denominator', '10000', '--error', '1', '--design-effect', 'nan'],
  'a relative error below the double range': ['--events', '1', '--denominator', '10000', '--relative-error',
                                              '1e-400'],
  'a relative error of many zeros': ['--events', '1', '--denominator', '10000', '--relative-error',
                                     '0.' + '0'.repeat(400) + '1'],
  'a loss of 1': ['--events', '1', '--denominator', '10000', '--error', '1', '--follow-up', '1', '--loss', '1'],
  'grouped thousands': ['--events', '1', '--denominator', '10,000', '--error', '1'],
  'an unknown option': ['--events', '1', '--denominator', '10000', '--error', '1', '--bogus'],
  'a missing value': ['--denominator', '10000', '--error', '1', '--events'],
  'events out of range': ['--events', '1001', '--denominator', '10000', '--error', '1'],
  'an error of 0': ['--events', '1', '--denominator', '10000', '--error', '0'],
  'a person-time past its range': ['--events', '1', '--denominator', '10', '--person-time', '99999999999999999999'],
  'an unknown format': ['--events', '1', '--denominator', '10000', '--error', '1', '--format', 'xml'],
  'an Arabic-Indic digit': ['--events', '\u0661', '--denominator', '10000', '--error', '1'],
  'an empty value': ['--events', '', '--denominator', '10000', '--error', '1'],
  'both error and person-time': ['--events', '1', '--denominator', '10000', '--error', '1', '--person-time', '5'],
  'more than 10000 plans': ['--events', Array.from({ length: 200 }, (_, i) => i + 1).join(','), '--denominator',
                            '1000', '--error', Array.from({ length: 60 }, (_, i) => i + 1).join(',')],
};

function assertSameAsNative(args, actual) {
  const expected = native(args);
  assert.equal(actual.status, expected.status, 'exit status');
  assert.ok(actual.out.equals(expected.out), `standard output differs:\n${actual.out}\n---\n${expected.out}`);
  assert.ok(actual.err.equals(expected.err), `standard error differs:\n${actual.err}\n---\n${expected.err}`);
  return expected;
}

test('npx vornaquist writes what vornaquist-cli writes', async (t) => {
  for (const [name, args] of Object.entries(plans))
    await t.test(name, () => assert.equal(assertSameAsNative(args, npx(args)).status, 0));
});

test('npx vornaquist refuses what vornaquist-cli refuses, in the same words', async (t) => {
  for (const [name, args] of Object.entries(refusals))
    await t.test(name, () => {
      const expected = assertSameAsNative(args, npx(args));
      assert.notEqual(expected.status, 0);
      assert.equal(expected.out.length, 0);
    });
});

test('a write to a full disk fails as vornaquist-cli fails it', { skip: !existsSync('/dev/full') }, () => {
  const args = plans['the first worked example'];
  const full = openSync('/dev/full', 'w');
  try {
    const run = (command, words, options = {}) => {
      const r = spawnSync(command, words, { ...options, stdio: ['ignore', full, 'pipe'], encoding: 'buffer' });
      return { status: r.status, err: r.stderr.toString() };
    };
    const expected = run(nativeCli, args);
    assert.equal(expected.status, 1);
    assert.match(expected.err, /cannot write/);
    assert.deepEqual(run('npx', ['--no-install', 'vornaquist', ...args], { cwd: packageDir }), expected);
  } finally {
    closeSync(full);
  }
});

// A JSON value with every bigint replaced by its digits, for comparing
// with JSON.parse of the native text where it cannot hold them.
function withoutBigInts(value) {
  return JSON.parse(JSON.stringify(value, (_, v) => (typeof v === 'bigint' ? Number(v) : v)));
}

function collectBigInts(value, found = []) {
  if (typeof value === 'bigint') found.push(value);
  else if (value && typeof value === 'object') for (const v of Object.values(value)) collectBigInts(v, found);
  return found;
}

test('plan() gives the objects of the native JSON report', async (t) => {
  const cases = {
    'one plan': [{ events: 1, denominator: 10000, error: 1 }, ['--events', '1', '--denominator', '10000', '--error',
                                                               '1']],
    'lists and camelCase options': [
      { events: [1, 5], denominator: 1000, relativeError: 20, designEffect: ['1.0', '2.0'], methods: ['exact', 'midp'],
        rateBand: [0.8, 1.2] },
      ['--events', '1,5', '--denominator', '1000', '--relative-error', '20', '--design-effect', '1.0,2.0', '--methods',
       'exact,midp', '--rate-band', '0.8,1.2']],
    'follow-up': [{ events: 2, denominator: 1000, unit: 'year', error: 1, followUp: 5, loss: 0.1 },
                  ['--events', '2', '--denominator', '1000', '--unit', 'year', '--error', '1', '--follow-up', '5',
                   '--loss', '0.1']],
  };
  for (const [name, [options, args]] of Object.entries(cases))
    await t.test(name, async () => {
      const expected = native([...args, '--format', 'json']);
      assert.equal(expected.status, 0);
      assert.deepEqual(await vornaquist.plan(options), JSON.parse(expected.out.toString()));
    });

  await t.test('whole numbers past 2^53 come as exact bigints', async () => {
    const report = await vornaquist.plan({ events: 1, denominator: 2147483647, personTime: '1000000000000000',
                                           followUp: '0.03', loss: '0.1', methods: ['exact', 'normal'] });
    const text = native([...personsPast2To53, '--format', 'json']).out.toString();
    const digits = [...text.matchAll(/"persons": (\d+)/g)].map((m) => BigInt(m[1]));
    assert.ok(digits.length > 0 && digits.every((n) => n > BigInt(Number.MAX_SAFE_INTEGER)));
    assert.deepEqual(collectBigInts(report), digits);
    assert.deepEqual(withoutBigInts(report), JSON.parse(text));
  });
});

test('plan() rejects a refused option with the planner\'s message', async (t) => {
  const cases = {
    'letters': [{ events: 'x', denominator: 10000, error: 1 }, ['--events', 'x', '--denominator', '10000', '--error',
                                                                '1']],
    'grouped thousands': [{ events: 1, denominator: '10,000', error: 1 },
                          ['--events', '1', '--denominator', '10,000', '--error', '1']],
    'an unknown option': [{ events: 1, denominator: 10000, error: 1, colour: 'red' },
                          ['--events', '1', '--denominator', '10000', '--error', '1', '--colour', 'red']],
  };
  for (const [name, [options, args]] of Object.entries(cases))
    await t.test(name, async () => {
      const expected = native([...args, '--format', 'json']);
      assert.equal(expected.status, 2);
      const line = expected.err.toString().replace(/^vornaquist-cli: /, '').replace(/\n$/, '');
      await assert.rejects(vornaquist.plan(options), (error) => {
        assert.ok(error instanceof Error);
        assert.equal(error.message, line);
        assert.equal(error.status, 2);
        return true;
      });
    });
  await t.test('a format other than JSON', () =>
    assert.rejects(vornaquist.plan({ events: 1, denominator: 10, error: 1, format: 'csv' }), TypeError));
  await t.test('words that are not strings', () => assert.rejects(vornaquist.run(['--events', 1]), TypeError));
});

test('a hundred thousand refusals leave the module planning', async () => {
  const refused = ['--events', '1', '--denominator', '10000', '--error', '1', '--design-effect', '+1.0'];
  const expectedErr = native(refused).err.toString();
  for (let i = 0; i < 100000; ++i) {
    const { status, out, err } = await vornaquist.run(refused);
    if (status !== 2 || out !== '' || err !== expectedErr)
      assert.fail(`refusal ${i}: status ${status}, ${JSON.stringify(err)}`);
  }
  const args = ['--events', '1', '--denominator', '10000', '--error', '1'];
  const after = await vornaquist.run(args);
  assert.equal(after.status, 0);
  assert.equal(after.out, native(args).out.toString());
});
