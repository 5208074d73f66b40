'use strict';

const assert = require('node:assert/strict');
const { once } = require('node:events');
const { test } = require('node:test');
const { Worker } = require('node:worker_threads');
const { packageDir, freshDesktop } = require('./support.js');

const { readFiles, writeFiles } = require(packageDir);

// The worker loads the module again (a second registration in the same process), uses both
// functions and reports what it read.
const workerSource = `
const { parentPort, workerData } = require('node:worker_threads');
const { readFiles, writeFiles } = require(workerData.packageDir);
const before = readFiles();
writeFiles('cut', ['/tmp/from the worker']);
let error;
try { writeFiles('copy', 'not a list'); } catch (e) { error = { code: e.code, message: e.message }; }
parentPort.postMessage({ before, after: readFiles(), error });
`;

test('the module loads and works in a worker thread as well as the main thread', async () => {
  freshDesktop();
  writeFiles('copy', ['/tmp/from the main thread']);
  const worker = new Worker(workerSource, { eval: true, workerData: { packageDir } });
  // Both listeners first: a worker that ends delivers its last message and "exit" in one go.
  const [[message], [exitCode]] = await Promise.all([once(worker, 'message'), once(worker, 'exit')]);
  assert.equal(exitCode, 0);
  assert.deepEqual(message, {
    before: { op: 'copy', absPaths: ['/tmp/from the main thread'] },
    after: { op: 'cut', absPaths: ['/tmp/from the worker'] },
    error: { code: 'InvalidArg', message: 'Given napi value is not an array' },
  });
  assert.deepEqual(readFiles(), { op: 'cut', absPaths: ['/tmp/from the worker'] });
});
