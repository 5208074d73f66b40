// Hosts that handle the helper's streams carelessly: a standard error nobody reads, or one
// whose reader has gone, must not stop the helper.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { closeSync, constants, mkdtempSync, openSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { brimletPath, HelperProcess, patience } from './helper-process.mjs';

const options = { timeout: 3 * patience };

// Starts a helper for `body` and makes sure it is gone afterwards, also when `body` fails.
async function withHelper(settings, body) {
  const helper = new HelperProcess(settings);
  try {
    await body(helper);
  } finally {
    helper.child.kill('SIGKILL');
  }
}

test('a standard error nobody reads drops diagnostics, not commands', options, () =>
  withHelper({ readErrors: false }, async (helper) => {
    await helper.event('ready');
    // Each line is logged back as about 500 bytes: 2 MB in all, far more than the pipe holds.
    const undecodable = JSON.stringify({ type: 'no such command', pad: 'x'.repeat(400) });
    for (let i = 0; i < 4_000; ++i) helper.send(undecodable);
    helper.send({ type: 'stopRecording' });
    await helper.event('recordingStopped');

    // Once the host reads again, the next diagnostic that gets through first says what was
    // lost (one sent while the host is still catching up is lost with the rest).
    helper.readErrors();
    const report = /^\[Brimlet\] \d+ diagnostic lines dropped while standard error was full$/;
    const reported = () => helper.stderr.lines.some((l) => report.test(l));
    for (let tries = 0; !reported() && tries < patience / 100; ++tries) {
      helper.send('not json');
      await sleep(100);
    }
    const lines = helper.stderr.lines;
    const at = lines.findIndex((l) => report.test(l));
    assert.notEqual(at, -1, `no report of the dropped lines: ${lines.slice(-3).join(' | ')}`);
    assert.equal(lines[at + 1], '[Brimlet] failed to decode command: not json');
    assert.equal(lines.filter((l) => report.test(l)).length, 1);

    helper.endInput();
    assert.deepEqual((await helper.allEvents()).at(-1), { type: 'closed' });
    assert.deepEqual(await helper.exit(), { code: 0, signal: null });
  }));

test('a standard error without a reader does not end the helper before "ready"', options, () => {
  const folder = mkdtempSync(join(tmpdir(), 'brimlet-e2e-'));
  try {
    // The write end of a pipe whose only reader has closed it.
    const fifo = join(folder, 'stderr');
    execFileSync('mkfifo', [fifo]);
    const reader = openSync(fifo, constants.O_RDONLY | constants.O_NONBLOCK);
    const writer = openSync(fifo, constants.O_WRONLY);
    closeSync(reader);
    // A desktop-state folder inside a plain file cannot be watched: the helper says so on
    // standard error before it is ready.
    writeFileSync(join(folder, 'file'), '');
    const run = spawnSync(brimletPath, [], {
      input: '',
      stdio: ['pipe', 'pipe', writer],
      env: { ...process.env, PLATFORM_DESKTOP_DIR: join(folder, 'file', 'desktop') },
      timeout: patience,
    });
    closeSync(writer);
    assert.deepEqual({ status: run.status, signal: run.signal }, { status: 0, signal: null });
    assert.equal(run.stdout.toString(), '{"type":"ready"}\n{"type":"closed"}\n');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
