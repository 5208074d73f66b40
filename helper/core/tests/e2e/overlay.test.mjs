// The real helper's overlay touched as a user touches it: pointer lines appended to the
// desktop's input file reach the panel, and the host hears what the user did.
import assert from 'node:assert/strict';
import { appendFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { test } from 'node:test';

import { HelperProcess, patience } from './helper-process.mjs';

const options = { timeout: 3 * patience };

// On the desktop's default screen (1512 x 982 points, a 184-point notch) the panel covers the
// top centre: while recording, the stop button sits at the right end of the row under the
// notch, and Orby's island hangs from the top edge, left of centre.
const stopButton = { x: 823, y: 48 };
const island = { x: 740, y: 16 };

// Clicks at `at` every 200 ms until an event of `type` arrives: the overlay may still be
// springing into place when the first click comes.
async function tapUntil(helper, at, type) {
  const arrived = helper.event(type);
  let done = false;
  arrived.then(() => { done = true; }, () => { done = true; });
  while (!done) {
    appendFileSync(join(helper.desktop, 'input-events'), `click ${at.x} ${at.y}\n`);
    await delay(200);
  }
  return arrived;
}

test('a click on the stop button while recording asks the host to stop', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.send({ type: 'show', sessionId: 'S', intent: 'type-text' });
  helper.send({ type: 'startRecording', sessionId: 'S' });
  await helper.event('recordingStarted');
  assert.deepEqual(await tapUntil(helper, stopButton, 'stopRequested'), {
    type: 'stopRequested',
    sessionId: 'S',
  });
  helper.send({ type: 'stopRecording' });
  await helper.event('recordingStopped');
  helper.send({ type: 'shutdown' });
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});

test('a click on the alive island tells the host Orby was tapped', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.send({ type: 'activate' });
  assert.deepEqual(await tapUntil(helper, island, 'orbyTapped'), { type: 'orbyTapped' });
  helper.send({ type: 'shutdown' });
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});
