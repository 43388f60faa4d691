#!/usr/bin/env node
// vornaquist: the same output and exit status as vornaquist-cli.
import { run } from '../index.js';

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
