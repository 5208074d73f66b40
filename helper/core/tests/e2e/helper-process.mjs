// Drives the real brimlet binary as a host does: a child process, one JSON command per line in,
// one JSON event per line out. BRIMLET_BIN names the binary; every helper started here gets a
// desktop-state folder of its own, removed once its output has ended.
import { spawn } from 'node:child_process';
import { closeSync, mkdtempSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

export const brimletPath = process.env.BRIMLET_BIN;
if (!brimletPath) throw new Error('BRIMLET_BIN must name the brimlet binary');

// How long a test waits for the helper before it fails: generous, the helper is not timed here.
export const patience = 10_000;

export function freshDesktop() {
  return mkdtempSync(join(tmpdir(), 'brimlet-e2e-'));
}

// Collects what one process writes on a stream, line by line, and lets a test wait for a line.
class LineLog {
  constructor(stream) {
    this.lines = [];
    this.waiters = [];
    this.ended = new Promise((resolve) => {
      createInterface({ input: stream })
        .on('line', (line) => {
          this.lines.push(line);
          this.waiters = this.waiters.filter((w) => !w.check());
        })
        .on('close', resolve);
    });
  }

  // Resolves with the first line (from the start) for which `match` holds.
  waitFor(match, what) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => reject(new Error(`no line ${what} within ${patience} ms: ${this.lines.join(' | ')}`)),
        patience,
      );
      const waiter = {
        check: () => {
          const line = this.lines.find(match);
          if (line === undefined) return false;
          clearTimeout(timer);
          resolve(line);
          return true;
        },
      };
      if (!waiter.check()) this.waiters.push(waiter);
    });
  }

  // Resolves once the stream has ended, failing after `patience`.
  async untilEnd() {
    let timer;
    const late = new Promise((_, reject) => {
      const fail = () => reject(new Error(`output still open after ${patience} ms`));
      timer = setTimeout(fail, patience);
    });
    try {
      await Promise.race([this.ended, late]);
    } finally {
      clearTimeout(timer);
    }
    return this.lines;
  }
}

// One helper process whose standard streams are the test's pipes. `command` and `args` start
// something else that passes those streams on to brimlet (a parent that will die, say);
// `input`, a descriptor the test keeps open, then replaces the input pipe, which Node closes
// when the process it started exits. With `readErrors` false nothing reads standard error until
// the test calls readErrors(), as with a host that forgot to; `errors`, a descriptor, replaces the
// standard error pipe. `files` (name to text) are put in the desktop-state folder before the
// helper starts, and `env` is added to its environment.
export class HelperProcess {
  constructor({
    command = brimletPath,
    args = [],
    input,
    errors,
    readErrors = true,
    files = {},
    env = {},
  } = {}) {
    this.desktop = freshDesktop();
    for (const [name, text] of Object.entries(files)) writeFileSync(join(this.desktop, name), text);
    this.input = input;
    this.child = spawn(command, args, {
      stdio: [input ?? 'pipe', 'pipe', errors ?? 'pipe'],
      env: { ...process.env, ...env, PLATFORM_DESKTOP_DIR: this.desktop },
    });
    // Writes after the helper has gone are not a failure.
    this.child.stdin?.on('error', () => {});
    this.stdout = new LineLog(this.child.stdout);
    if (readErrors && errors === undefined) this.readErrors();
    this.exited = new Promise((resolve) => {
      this.child.on('exit', (code, signal) => resolve({ code, signal }));
    });
    // 'close' comes once the process has exited and every holder of its pipes has let go.
    this.child.on('close', () => rmSync(this.desktop, { recursive: true, force: true }));
  }

  readErrors() {
    this.stderr ??= new LineLog(this.child.stderr);
  }

  // Writes a command object as one line, or a raw line as given.
  send(command) {
    const line = typeof command === 'string' ? command : JSON.stringify(command);
    if (this.input === undefined) this.child.stdin.write(`${line}\n`);
    else writeSync(this.input, `${line}\n`);
  }

  endInput() {
    if (this.input === undefined) this.child.stdin.end();
    else closeSync(this.input);
  }

  // The first event of `type` (waiting for it), parsed.
  async event(type) {
    const line = await this.stdout.waitFor((l) => JSON.parse(l).type === type, `of type ${type}`);
    return JSON.parse(line);
  }

  events() {
    return this.stdout.lines.map((line) => JSON.parse(line));
  }

  // Every event, once standard output has ended.
  async allEvents() {
    return (await this.stdout.untilEnd()).map((line) => JSON.parse(line));
  }

  async exit() {
    await this.stdout.untilEnd();
    if (this.child.stderr) {
      this.readErrors();
      await this.stderr.untilEnd();
    }
    return this.exited;
  }
}
