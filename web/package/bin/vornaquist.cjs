#!/usr/bin/env node
// vornaquist: the same output and exit status as vornaquist-cli.
import { setFlagsFromString } from 'node:v8';

// One command is one short run: V8's baseline compiler alone. Optimising the
// module in the background costs more than even a long list of plans gains
// from it (bench/web). Set before the module is compiled, and only here, not
// for a program that imports the package.
setFlagsFromString('--liftoff-only');
const { run } = await import('../index.js');

// A closed pipe is a failed write, reported below, not an uncaught error.
process.stdout.on('error', () => {});
process.stderr.on('error', () => {});

function write(stream, text) {
  return new Promise((resolve) => {
    if (text.length === 0) return resolve(true);
    stream.write(text, (error) => resolve(!error));
  });
}

const { status, out, err } = await run(process.argv.slice(2));
if (!(await write(process.stdout, out))) {
  await write(process.stderr, 'vornaquist-cli: cannot write to standard output\n');
  process.exitCode = 1;
} else {
  await write(process.stderr, err);
  process.exitCode = status;
}
