#!/usr/bin/env node
// vornaquist: the same output and exit status as vornaquist-cli.
//
// CommonJS, not a module: one command is one short run, and Node's module
// loader alone would cost more than a tenth of it.
'use strict';

// V8's baseline compiler alone: optimising the module in the background costs
// more than even a long list of plans gains from it (bench/web). Set before
// the module is compiled, and only here, not for a program that imports the
// package.
require('node:v8').setFlagsFromString('--liftoff-only');
const { readFileSync } = require('node:fs');
const { join } = require('node:path');

// Compiling starts first, off the main thread, while the loader is read.
const compiled = WebAssembly.compile(readFileSync(join(__dirname, '..', 'vornaquist-core.wasm')));
const createVornaQuist = require('../vornaquist-core.cjs');

// A closed pipe is a failed write, reported below, not an uncaught error.
process.stdout.on('error', () => {});
process.stderr.on('error', () => {});

function write(stream, text) {
  return new Promise((resolve) => {
    if (text.length === 0) return resolve(true);
    stream.write(text, (error) => resolve(!error));
  });
}

async function main() {
  const core = await createVornaQuist({
    instantiateWasm(imports, done) {
      compiled.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => done(instance));
      return {};
    },
  });
  const words = new core.Words();
  let result;
  try {
    for (const word of process.argv.slice(2)) words.push_back(word);
    result = core.run(words);
  } finally {
    words.delete();
  }
  const { status, out, err } = result;
  if (!(await write(process.stdout, out))) {
    await write(process.stderr, 'vornaquist-cli: cannot write to standard output\n');
    process.exitCode = 1;
  } else {
    await write(process.stderr, err);
    process.exitCode = status;
  }
}

main();
