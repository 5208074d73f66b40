// A helper whose parent dies without closing its pipes ends by itself.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';

import { brimletPath, HelperProcess, patience } from './helper-process.mjs';

// A parent that starts brimlet on its own standard streams and then just stays, until killed.
const parentScript = `
  const { spawn } = require('node:child_process');
  spawn(${JSON.stringify(brimletPath)}, [], { stdio: 'inherit' });
  setInterval(() => {}, 60_000);
`;

const options = { timeout: 3 * patience };

test('the helper ends within the watchdog period once its parent is gone', options, async () => {
  // Standard input is a named pipe that the test holds open (reading and writing), so no end
  // of input comes when the parent dies.
  const fifo = join(mkdtempSync(join(tmpdir(), 'brimlet-input-')), 'stdin');
  execFileSync('mkfifo', [fifo]);
  const input = openSync(fifo, 'r+');
  const args = ['-e', parentScript];
  const helper = new HelperProcess({ command: process.execPath, args, input });
  await helper.event('ready');
  helper.send({ type: 'show', sessionId: 'S' });
  helper.send({ type: 'stopRecording' });
  await helper.event('recordingStopped');

  helper.child.kill('SIGKILL');
  assert.equal((await helper.exited).signal, 'SIGKILL');
  // Only the watchdog can end the helper now, and its output ends when it does.
  const events = await helper.allEvents();
  assert.deepEqual(events.at(-1), { type: 'closed' });
  assert.ok(
    helper.stderr.lines.includes('[Brimlet] parent process missing, terminating helper'),
    helper.stderr.lines.join('\n'),
  );
  closeSync(input);
  rmSync(dirname(fifo), { recursive: true });
});
