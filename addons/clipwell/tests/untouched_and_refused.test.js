'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { packageDir, freshDesktop, dumpPasteboard, isNativeError } = require('./support.js');

const { readFiles, writeFiles } = require(packageDir);

test('an empty list leaves the pasteboard exactly as it was', () => {
  freshDesktop();
  writeFiles('copy', ['/tmp/kept']);
  const before = dumpPasteboard();
  assert.equal(writeFiles('cut', []), undefined);
  assert.deepEqual(dumpPasteboard(), before);
});

test('a list in which no path makes a file URL leaves the pasteboard as it was', () => {
  freshDesktop();
  writeFiles('copy', ['/tmp/kept']);
  const before = dumpPasteboard();
  assert.equal(writeFiles('cut', ['', '/tmp/nul\0byte']), undefined);
  assert.deepEqual(dumpPasteboard(), before);
});

test('paths that make no file URL are skipped among those that do', () => {
  freshDesktop();
  writeFiles('cut', ['', '/tmp/a', '/tmp/nul\0byte', '/tmp/b']);
  assert.deepEqual(readFiles(), { op: 'cut', absPaths: ['/tmp/a', '/tmp/b'] });
});

test('a pasteboard that refuses the write is reported as a failure', () => {
  const desktop = freshDesktop();
  // A desktop-state folder that cannot be made: the pasteboard can store nothing.
  fs.writeFileSync(path.join(desktop, 'a file'), '');
  process.env.PLATFORM_DESKTOP_DIR = path.join(desktop, 'a file', 'desktop');
  assert.throws(
    () => writeFiles('copy', ['/tmp/a']),
    (error) => isNativeError(error, 'GenericFailure', 'Failed to write file URLs to pasteboard'),
  );
  assert.equal(readFiles(), null);
});
