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
      return run.text.split('\n');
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

      // Once the host reads again, the next diagnostic that gets through first says what was
      // lost (one sent while the host is still catching up is lost with the rest).
      stream.resume(run);
      const report = /^\[Brimlet\] \d+ diagnostic lines dropped while standard error was full$/;
      // The report, and the whole line after it.
      const reported = () => {
        const lines = stream.lines(run);
        const at = lines.findIndex((l) => report.test(l));
        return at !== -1 && at + 2 < lines.length;
      };
      for (let tries = 0; !reported() && tries < patience / 100; ++tries) {
        helper.send('not json');
        await sleep(100);
      }
      const lines = stream.lines(run);
      const at = lines.findIndex((l) => report.test(l));
      assert.notEqual(at, -1, `no report of the dropped lines: ${lines.slice(-3).join(' | ')}`);
      assert.equal(lines[at + 1], '[Brimlet] failed to decode command: not json');
      assert.equal(lines.filter((l) => report.test(l)).length, 1);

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
