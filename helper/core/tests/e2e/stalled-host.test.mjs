// A host that stops reading the helper's output: the helper's memory stays bounded, nothing
// that fits is lost, and the helper still ends.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { HelperProcess, patience } from './helper-process.mjs';

const options = { timeout: 6 * patience };

// Bytes the process has read so far, from the kernel's count.
function bytesRead(pid) {
  return Number(/^rchar: (\d+)$/m.exec(readFileSync(`/proc/${pid}/io`, 'utf8'))[1]);
}

test('while the host does not read, the helper stops reading and loses nothing', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.child.stdout.pause();
  // Each command answers with a line of about 40 bytes: 4 MB in all, far past what the helper
  // queues before it stops reading (1 MiB) plus what the pipes hold.
  const count = 100_000;
  const line = '{"type":"stopRecording"}\n';
  helper.child.stdin.write(line.repeat(count));
  // The helper reads until its output queue is full, then stops: the count of bytes it has read
  // settles below what the host wrote.
  let before = -1;
  let now = bytesRead(helper.child.pid);
  while (now !== before) {
    await sleep(500);
    [before, now] = [now, bytesRead(helper.child.pid)];
  }
  assert.ok(now < count * line.length, `read ${now} of ${count * line.length} bytes`);

  helper.child.stdout.resume();
  // Every answer has come before the input ends, which ends the helper at once.
  const deadline = performance.now() + 3 * patience;
  while (helper.stdout.lines.length < count + 1 && performance.now() < deadline) await sleep(50);
  helper.endInput();
  const events = await helper.allEvents();
  assert.equal(events.length, count + 2);
  assert.ok(events.slice(1, -1).every((e) => e.type === 'recordingStopped'));
  assert.deepEqual(events.at(-1), { type: 'closed' });
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});

test('"shutdown" ends the helper also when the host has stopped reading', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.child.stdout.pause();
  // About 260 KB of answers: more than the pipes hold, and far less than stops the helper
  // reading (the output queue counts each answer as 128 bytes: 640 KB of its 1 MiB), so
  // "shutdown" is read and termination finds the output still waiting for the host.
  helper.child.stdin.write('{"type":"stopRecording"}\n'.repeat(5_000));
  helper.send({ type: 'shutdown' });
  const ended = await Promise.race([helper.exited, sleep(patience).then(() => 'still running')]);
  // A helper that hangs is killed, so that the failure is reported instead of a stuck test.
  if (ended === 'still running') helper.child.kill('SIGKILL');
  assert.deepEqual(ended, { code: 0, signal: null });
  helper.child.stdout.resume();
  await helper.exit();
});
