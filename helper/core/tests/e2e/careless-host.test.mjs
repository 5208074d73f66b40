// Hosts that handle the helper's streams carelessly: a standard error nobody reads, or one
// whose reader has gone, must not stop the helper.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import {
  closeSync,
  constants,
  mkdtempSync,
  openSync,
  readSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { brimletPath, HelperProcess, patience } from './helper-process.mjs';

const options = { timeout: 3 * patience };

// Everything that can be read from a non-blocking descriptor now.
function readAvailable(fd) {
  const buffer = Buffer.alloc(1 << 16);
  let text = '';
  for (;;) {
    try {
      const n = readSync(fd, buffer);
      if (n === 0) return text;
      text += buffer.toString('latin1', 0, n);
    } catch (error) {
      if (error.code === 'EAGAIN') return text;
      throw error;
    }
  }
}

// The standard errors a host may hand over without reading them: `start` starts a helper on
// one, `resume` lets the host read from then on, `lines` is what it has read.
const unreadErrors = {
  // Node's own pipes to a child are socket pairs.
  'a socket': {
    start: () => ({ helper: new HelperProcess({ readErrors: false }), release: () => {} }),
    resume: ({ helper }) => helper.readErrors(),
    lines: ({ helper }) => helper.stderr.lines,
  },
  'a named pipe': {
    start: () => {
      const folder = mkdtempSync(join(tmpdir(), 'brimlet-stderr-'));
      const fifo = join(folder, 'stderr');
      execFileSync('mkfifo', [fifo]);
      // A reader of our own (the child is handed a blocking writer) that reads only later.
      const fd = openSync(fifo, constants.O_RDONLY | constants.O_NONBLOCK);
      const writer = openSync(fifo, constants.O_WRONLY);
      const helper = new HelperProcess({ errors: writer });
      closeSync(writer);
      return {
        helper,
        fd,
        text: '',
        release: () => {
          closeSync(fd);
          rmSync(folder, { recursive: true, force: true });
        },
      };
    },
    resume: () => {},
    lines: (run) => {
      run.text += readAvailable(run.fd);
      return run.text.split('\n').slice(0, -1);  // complete lines only
    },
  },
};

for (const [kind, stream] of Object.entries(unreadErrors)) {
  test(`standard error as ${kind} nobody reads drops diagnostics, not commands`, options, async () => {
    const run = stream.start();
    const { helper } = run;
    try {
      await helper.event('ready');
      // Each line is logged back as about 500 bytes: 2 MB in all, far more than the pipe holds.
      const undecodable = JSON.stringify({ type: 'no such command', pad: 'x'.repeat(400) });
      for (let i = 0; i < 4_000; ++i) helper.send(undecodable);
      helper.send({ type: 'stopRecording' });
      await helper.event('recordingStopped');

      // Once the host reads again, every line is either on standard error or counted in a
      // report that came before a later line. The host sends lines until one of its own is the
      // last line read and nothing is missing (a line sent while the host is still catching up
      // may be dropped and counted in the next report).
      stream.resume(run);
      const report = /^\[Brimlet\] (\d+) diagnostic lines dropped while standard error was full$/;
      const own = '[Brimlet] failed to decode command: not json';
      let sent = 0;
      const accounted = () => {
        const lines = stream.lines(run);
        const reported = lines.map((l) => Number(report.exec(l)?.[1] ?? 0));
        const dropped = reported.reduce((sum, n) => sum + n, 0);
        const logged = lines.filter((l) => l.startsWith('[Brimlet] failed to decode')).length;
        return { lines, reports: reported.filter((n) => n > 0).length, dropped, logged };
      };
      let seen = accounted();
      while (seen.lines.at(-1) !== own || seen.logged + seen.dropped !== 4_000 + sent) {
        const { reports, dropped, logged } = seen;
        const counts = JSON.stringify({ sent, reports, dropped, logged, last: seen.lines.at(-1) });
        assert.ok(sent < patience / 100, `lines unaccounted for: ${counts}`);
        helper.send('not json');
        ++sent;
        await sleep(100);
        seen = accounted();
      }
      assert.ok(seen.reports >= 1 && seen.dropped > 0, 'nothing was dropped');
      // Said once: the next line comes alone.
      const before = seen.lines.length;
      helper.send('not json');
      for (let tries = 0; stream.lines(run).length === before && tries < patience / 100; ++tries)
        await sleep(100);
      assert.deepEqual(stream.lines(run).slice(before), [own]);

      helper.endInput();
      assert.deepEqual((await helper.allEvents()).at(-1), { type: 'closed' });
      assert.deepEqual(await helper.exit(), { code: 0, signal: null });
    } finally {
      helper.child.kill('SIGKILL');
      run.release();
    }
  });
}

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
