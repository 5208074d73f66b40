// A helper whose parent dies without closing its pipes ends by itself, within the watchdog's
// period; a parent that is process 1 is not mistaken for a lost one.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { brimletPath, HelperProcess, patience } from './helper-process.mjs';

// A parent that starts brimlet on its own standard streams and then just stays, until killed.
const parentScript = `
  const { spawn } = require('node:child_process');
  spawn(${JSON.stringify(brimletPath)}, [], { stdio: 'inherit' });
  setInterval(() => {}, 60_000);
`;

const options = { timeout: 3 * patience };
const watchPeriod = 1500;

// Standard input is a named pipe that the test holds open (reading and writing), so no end of
// input comes when the parent dies.
function heldOpenInput() {
  const fifo = join(mkdtempSync(join(tmpdir(), 'brimlet-input-')), 'stdin');
  execFileSync('mkfifo', [fifo]);
  const fd = openSync(fifo, 'r+');
  return {
    fd,
    release: () => {
      closeSync(fd);
      rmSync(dirname(fifo), { recursive: true });
    },
  };
}

test('the helper ends within the watchdog period once its parent is gone', options, async () => {
  const input = heldOpenInput();
  const helper = new HelperProcess({
    command: process.execPath,
    args: ['-e', parentScript],
    input: input.fd,
  });
  await helper.event('ready');
  const ready = performance.now();
  helper.child.kill('SIGKILL');
  const killed = performance.now();
  assert.equal((await helper.exited).signal, 'SIGKILL');
  // Only the watchdog can end the helper now, and its output ends when it does.
  const events = await helper.allEvents();
  const ended = performance.now();
  assert.deepEqual(events.at(-1), { type: 'closed' });
  assert.ok(
    helper.stderr.lines.includes('[Brimlet] parent process missing, terminating helper'),
    helper.stderr.lines.join('\n'),
  );
  // The first tick comes 1.5 s after launch, then one every 1.5 s: the helper ends at the first
  // tick after the parent's death, and never before the first one.
  assert.ok(ended - ready >= watchPeriod - 100, `ended ${ended - ready} ms after "ready"`);
  assert.ok(ended - killed <= watchPeriod + 1500, `ended ${ended - killed} ms after the kill`);
  input.release();
});

// Needs user and process-id namespaces (`unshare -Urpf`), which some machines refuse.
const canBeProcess1 = spawnSync('unshare', ['-Urpf', 'true']).status === 0;

test('a host that is process 1 keeps its helper', { ...options, skip: !canBeProcess1 }, async () => {
  const input = heldOpenInput();
  const helper = new HelperProcess({
    command: 'unshare',
    args: ['-Urpf', '--kill-child', process.execPath, '-e', parentScript],
    input: input.fd,
  });
  await helper.event('ready');
  await sleep(2 * watchPeriod + 300); // two watchdog ticks
  helper.send({ type: 'stopRecording' });
  await helper.event('recordingStopped');
  assert.ok(!helper.stderr.lines.some((l) => l.includes('parent process missing')));
  helper.send({ type: 'shutdown' });
  await helper.event('closed');
  // The parent, process 1 of its namespace, holds the pipes open: ending it ends the rest.
  helper.child.kill('SIGKILL');
  await helper.exit();
  input.release();
});
