'use strict';

// What another process may leave in place of a description: a FIFO nobody writes to, a link
// to an endless device, a folder, a file past the size limit. Each call answers at once with
// the file's fault, as for a malformed description. The calls run in child processes, so a
// call that blocks the JavaScript thread fails the test instead of hanging it.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { modulePath, freshDesktop } = require('./support');

const LARGEST_DESCRIPTION = 16 * 1024 * 1024;

const hostile = {
  fifo: (file) => assert.equal(spawnSync('mkfifo', [file]).status, 0),
  zeroDevice: (file) => fs.symlinkSync('/dev/zero', file),
  randomDevice: (file) => fs.symlinkSync('/dev/urandom', file),
  folder: (file) => fs.mkdirSync(file),
  oversized: (file) => fs.truncateSync((fs.writeFileSync(file, ''), file), LARGEST_DESCRIPTION + 1),
};

const faultOf = (kind) =>
  kind === 'oversized' ? `is larger than ${LARGEST_DESCRIPTION} bytes` : 'is not a regular file';

// Runs `call` (source text using `spotwin`) in a child; returns what it threw, or its result.
function inChild(dir, call) {
  const source = `const spotwin = require(${JSON.stringify(modulePath)});
    let out;
    try { out = { result: ${call} }; } catch (e) { out = { error: e.constructor.name + ': ' + e.message }; }
    process.stdout.write(JSON.stringify(out));`;
  const child = spawnSync(process.execPath, ['-e', source], {
    encoding: 'utf8',
    timeout: 20000,
    env: { ...process.env, PLATFORM_DESKTOP_DIR: dir },
  });
  assert.equal(child.signal, null, `the call did not return: ${call}`);
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout);
}

for (const name of ['windows.json', 'screens.json']) {
  for (const [kind, put] of Object.entries(hostile)) {
    test(`${name} as a ${kind} is the file's fault at once`, (t) => {
      const desktop = freshDesktop(t);
      const file = path.join(desktop.dir, name);
      put(file);
      for (const call of ['spotwin.hitTestWindowAtPoint(1, 1)', "spotwin.getWindowBounds('mac:1')"]) {
        assert.deepEqual(inChild(desktop.dir, call), { error: `Error: ${file}: ${faultOf(kind)}` }, call);
      }
    });
  }
}
