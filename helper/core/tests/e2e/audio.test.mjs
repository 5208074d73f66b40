// What a recording streams to the host: 16 kHz mono 16-bit PCM chunks with their levels.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { HelperProcess, patience } from './helper-process.mjs';

// The built-in microphone captures 100 ms buffers, so a steady chunk holds 1,600 samples.
const samplesPer100Ms = 16000 / 10;
// Levels are 32-bit floats in the model, floored at 0.12 and capped at 1.
const lowestLevel = Math.fround(0.12);

const options = { timeout: 3 * patience };

test('a recording streams 16 kHz mono 16-bit chunks, each followed by its level', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.send({ type: 'show', sessionId: 'S' });
  helper.send({ type: 'startRecording', sessionId: 'S' });
  await helper.stdout.waitFor(
    () => helper.events().filter((e) => e.type === 'audioChunk').length >= 8,
    'after eight chunks',
  );
  helper.send({ type: 'stopRecording' });
  await helper.event('recordingStopped');
  helper.send({ type: 'shutdown' });
  const events = await helper.allEvents();

  const audio = events.filter((e) => e.type === 'audioChunk' || e.type === 'audioLevel');
  const chunks = audio.filter((e) => e.type === 'audioChunk');
  assert.ok(chunks.length >= 8);
  for (let i = 0; i < audio.length; i += 2) {
    const [chunk, level] = [audio[i], audio[i + 1]];
    assert.equal(chunk.type, 'audioChunk');
    assert.deepEqual(level, {
      type: 'audioLevel',
      sessionId: 'S',
      captureMode: 'session',
      level: chunk.level,
    });
    assert.equal(chunk.sessionId, 'S');
    assert.equal(chunk.captureMode, 'session');
    assert.ok(chunk.level >= lowestLevel && chunk.level <= 1, `level ${chunk.level}`);
  }

  const pcm = chunks.map((c) => Buffer.from(c.chunk, 'base64'));
  for (const bytes of pcm) assert.equal(bytes.length % 2, 0, 'whole 16-bit samples');
  // Every chunk is one 100 ms buffer; the resampler holds back a few hundred samples at
  // first, which makes the early chunks a little shorter and the total a little less.
  const lengths = pcm.map((bytes) => bytes.length / 2);
  for (const n of lengths) {
    assert.ok(n >= 0.9 * samplesPer100Ms && n <= samplesPer100Ms + 2, `${n} samples`);
  }
  const total = lengths.reduce((a, b) => a + b, 0);
  assert.ok(total <= samplesPer100Ms * chunks.length, `${total} samples in all`);
  assert.ok(total >= samplesPer100Ms * chunks.length - 800, `${total} samples in all`);

  // The microphone hears a hum: the samples move, and stay well inside the 16-bit range.
  const samples = new Int16Array(Uint8Array.from(pcm[3]).buffer);
  assert.ok(samples.some((s) => s !== samples[0]));
  assert.ok(samples.every((s) => Math.abs(s) < 32767));
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});
