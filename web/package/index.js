// vornaquist: the planner's WebAssembly core for Node. run() is the
// command-line planner itself; plan() is run() with --format json, parsed.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const createVornaQuist = require('./vornaquist-core.cjs');

let core;

// The module loads once, from the .wasm beside this file: given as bytes,
// so emscripten never tries fetch() on a file path (Node 18 has fetch).
function loadCore() {
  core ??= createVornaQuist({
    wasmBinary: readFileSync(new URL('./vornaquist-core.wasm', import.meta.url)),
  });
  return core;
}

/**
 * Runs the planner on a command line, as vornaquist-cli would.
 * @param {string[]} words the arguments, without the program's name
 * @returns {Promise<{status: number, out: string, err: string}>}
 */
export async function run(words) {
  if (!Array.isArray(words) || !words.every((w) => typeof w === 'string'))
    throw new TypeError('run() takes an array of strings');
  const module = await loadCore();
  const list = new module.Words();
  try {
    for (const word of words) list.push_back(word);
    return module.run(list);
  } finally {
    list.delete();
  }
}

// { designEffect: [1, 2] } -> ["--design-effect", "1,2"]
function commandLine(options) {
  if (options === null || typeof options !== 'object' || Array.isArray(options))
    throw new TypeError('plan() takes an object of options, such as { events: 1, denominator: 10000, error: 1 }');
  const words = [];
  for (const [key, value] of Object.entries(options)) {
    if (value === undefined) continue;
    if (key === 'format') {
      if (value !== 'json') throw new TypeError('plan() always reads the JSON format');
      continue;
    }
    const option = '--' + key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
    const text = Array.isArray(value) ? value.map(String).join(',') : String(value);
    words.push(option, text);
  }
  words.push('--format', 'json');
  return words;
}

/**
 * Plans a study: the JSON object `vornaquist-cli --format json` writes.
 * Options are the command line's, in camelCase; lists as arrays.
 * A refused option rejects with an Error whose message is the planner's.
 */
export async function plan(options) {
  const { status, out, err } = await run(commandLine(options));
  if (status !== 0) {
    const error = new Error(err.replace(/^vornaquist-cli: /, '').replace(/\n$/, ''));
    error.status = status;
    throw error;
  }
  return parseJson(out);
}

// JSON.parse, but a whole number beyond 2^53 - 1 comes as a BigInt rather
// than the nearest double, and a fraction as the double the text rounds to.
export function parseJson(text) {
  let at = 0;
  const fail = () => {
    throw new SyntaxError(`unexpected JSON at ${at}`);
  };
  const space = () => {
    while (' \t\n\r'.includes(text[at]) && at < text.length) ++at;
  };
  const expect = (c) => {
    if (text[at] !== c) fail();
    ++at;
  };
  const value = () => {
    space();
    const c = text[at];
    if (c === '{') {
      ++at;
      const object = {};
      space();
      if (text[at] === '}') return ++at, object;
      for (;;) {
        space();
        const key = string();
        space();
        expect(':');
        object[key] = value();
        space();
        if (text[at] === ',') { ++at; continue; }
        expect('}');
        return object;
      }
    }
    if (c === '[') {
      ++at;
      const array = [];
      space();
      if (text[at] === ']') return ++at, array;
      for (;;) {
        array.push(value());
        space();
        if (text[at] === ',') { ++at; continue; }
        expect(']');
        return array;
      }
    }
    if (c === '"') return string();
    for (const [word, result] of [['true', true], ['false', false], ['null', null]])
      if (text.startsWith(word, at)) return (at += word.length), result;
    const match = /^-?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?/.exec(text.slice(at, at + 400));
    if (!match) fail();
    at += match[0].length;
    if (match[2] === undefined && match[3] === undefined) {
      const whole = BigInt(match[0]);
      return whole > BigInt(Number.MAX_SAFE_INTEGER) || whole < -BigInt(Number.MAX_SAFE_INTEGER) ? whole : Number(whole);
    }
    return Number(match[0]);
  };
  const string = () => {
    if (text[at] !== '"') fail();
    let end = at + 1;
    while (text[end] !== '"') {
      if (end >= text.length) fail();
      end += text[end] === '\\' ? 2 : 1;
    }
    const result = JSON.parse(text.slice(at, end + 1));
    at = end + 1;
    return result;
  };
  const result = value();
  space();
  if (at !== text.length) fail();
  return result;
}
