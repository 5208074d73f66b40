// The real helper driven over its standard streams: what a host sees from start to end.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { brimletPath, HelperProcess, patience } from './helper-process.mjs';

const options = { timeout: 3 * patience };

function withoutAudio(events) {
  return events.filter((e) => e.type !== 'audioChunk' && e.type !== 'audioLevel');
}

test('"ready" is the first line, and the helper answers commands after it', options, async () => {
  const helper = new HelperProcess();
  assert.equal(await helper.stdout.waitFor(() => true, 'at all'), '{"type":"ready"}');
  helper.send({ type: 'stopRecording' });
  await helper.event('recordingStopped');
  helper.endInput();
  assert.deepEqual(await helper.allEvents(), [
    { type: 'ready' },
    { type: 'recordingStopped', captureMode: 'session' },
    { type: 'closed' },
  ]);
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});

test('a bad line is logged and skipped, and nothing else is lost', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  const broken = [
    'not json',
    '{"type":"bogus"}',
    '{"type":"show","sessionId":7}',
    '["stopRecording"]',
    '{"type":"Shutdown"}',
  ];
  helper.send({ type: 'show', sessionId: 'S' });
  for (const line of broken) helper.send(line);
  helper.send('  {"type":"stopRecording"}\r');
  helper.send('');
  await helper.event('recordingStopped');
  helper.send({ type: 'shutdown' });
  const events = await helper.allEvents();
  assert.deepEqual(events, [
    { type: 'ready' },
    { type: 'recordingStopped', sessionId: 'S', captureMode: 'session' },
    { type: 'closed', sessionId: 'S' },
  ]);
  const decodeFailures = helper.stderr.lines.filter((l) => l.startsWith('[Brimlet] '));
  assert.deepEqual(decodeFailures, broken.map((l) => `[Brimlet] failed to decode command: ${l}`));
  assert.equal((await helper.exit()).code, 0);
});

test('end of input ends the helper with "closed" and no session id', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.send({ type: 'activate' });
  helper.send({ type: 'show', sessionId: 'S', intent: 'agent-orby' });
  helper.send({ type: 'startRecording', sessionId: 'S' });
  await helper.event('recordingStarted');
  helper.endInput();
  const events = await helper.allEvents();
  // The capture ends without a "recordingStopped"; audio events may come before "closed".
  assert.deepEqual(withoutAudio(events), [
    { type: 'ready' },
    { type: 'recordingStarted', sessionId: 'S', captureMode: 'session' },
    { type: 'closed' },
  ]);
  assert.deepEqual(events.at(-1), { type: 'closed' });
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});

test('"shutdown" ends the helper; "closed" with the session comes last', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.send({ type: 'show', sessionId: 'S' });
  helper.send({ type: 'startRecording', sessionId: 'S' });
  await helper.event('recordingStarted');
  helper.send({ type: 'shutdown' });
  // Standard input stays open: the helper ends on the command alone.
  const events = await helper.allEvents();
  assert.deepEqual(withoutAudio(events), [
    { type: 'ready' },
    { type: 'recordingStarted', sessionId: 'S', captureMode: 'session' },
    { type: 'closed', sessionId: 'S' },
  ]);
  assert.deepEqual(events.at(-1), { type: 'closed', sessionId: 'S' });
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});

test('"activate" writes its two lines once; a second one writes nothing', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.send({ type: 'activate' });
  helper.send({ type: 'activate' });
  helper.send({ type: 'shutdown' });
  await helper.exit();
  assert.deepEqual(
    helper.stderr.lines.filter((l) => l.startsWith('[AppDelegate] ')),
    [
      '[AppDelegate] activate received, presenting panel',
      '[AppDelegate] activate done, phase=alive',
    ],
  );
});

// Started through a shell that closes one of the helper's standard streams first.
function withClosed(stream) {
  const args = ['-c', `exec "$0" ${stream}>&-`, brimletPath];
  return new HelperProcess({ command: '/bin/sh', args });
}

test('a standard input closed at launch is an end of input', options, async () => {
  const helper = withClosed(0);
  assert.deepEqual(await helper.allEvents(), [{ type: 'ready' }, { type: 'closed' }]);
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});

test('a standard output closed at launch fails each write; the helper goes on', options, async () => {
  const helper = withClosed(1);
  // The services that "activate" starts open descriptors: none of them may become the output.
  helper.send({ type: 'activate' });
  helper.send({ type: 'stopRecording' });
  const failed = (l) => l.startsWith('[Brimlet] stdout write failed: ');
  await helper.stderr.waitFor((l) => helper.stderr.lines.filter(failed).length === 2, 'twice');
  helper.send({ type: 'shutdown' });
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
  // "ready", "recordingStopped" and "closed"
  assert.deepEqual(
    helper.stderr.lines.filter(failed),
    Array(3).fill('[Brimlet] stdout write failed: Bad file descriptor'),
  );
});

test('a closed standard output costs the host its events, not the helper', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.child.stdout.destroy();
  helper.send({ type: 'stopRecording' });
  helper.send({ type: 'show', sessionId: 'S' });
  helper.send({ type: 'stopRecording' });
  await helper.stderr.waitFor((l) => l.startsWith('[Brimlet] stdout write failed: '), 'on it');
  helper.send({ type: 'shutdown' });
  assert.deepEqual(await helper.exited, { code: 0, signal: null });
  assert.ok(helper.stderr.lines.includes('[Brimlet] stdout write failed: Broken pipe'));
});
