'use strict';

// What another process may leave in place of the pasteboard's file: a FIFO nobody writes to, a
// link to an endless device, a folder, a file past the size limit. The pasteboard then reads
// as empty at once, and the next write replaces what lies there. The calls run in child
// processes, so a call that blocks the JavaScript thread fails the test instead of hanging it.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { packageDir, freshDesktop } = require('./support.js');

const LARGEST_STORE = 16 * 1024 * 1024;

const hostile = {
  fifo: (file) => assert.equal(spawnSync('mkfifo', [file]).status, 0),
  zeroDevice: (file) => fs.symlinkSync('/dev/zero', file),
  randomDevice: (file) => fs.symlinkSync('/dev/urandom', file),
  oversized: (file) => fs.truncateSync((fs.writeFileSync(file, ''), file), LARGEST_STORE + 1),
};

function inChild(source) {
  const child = spawnSync(
    process.execPath,
    ['-e', `const clipwell = require(${JSON.stringify(packageDir)});
      process.stdout.write(JSON.stringify(${source}) ?? 'undefined');`],
    { encoding: 'utf8', timeout: 20000 },
  );
  assert.equal(child.signal, null, `the call did not return: ${source}`);
  assert.equal(child.status, 0, child.stderr);
  return child.stdout;
}

for (const [kind, put] of Object.entries(hostile)) {
  test(`a pasteboard file that is a ${kind} reads as empty and is replaced by a write`, () => {
    const desktop = freshDesktop();
    put(path.join(desktop, 'pasteboard-general.json'));
    assert.equal(inChild('clipwell.readFiles()'), 'null');
    assert.equal(inChild("clipwell.writeFiles('cut', ['/tmp/a'])"), 'undefined');
    assert.equal(inChild('clipwell.readFiles()'), JSON.stringify({ op: 'cut', absPaths: ['/tmp/a'] }));
  });
}
