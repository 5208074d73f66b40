'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const { packageDir, freshDesktop, dumpPasteboard, tempFolder } = require('./support.js');

const { readFiles, writeFiles } = require(packageDir);

test('only exactly "cut" reads back as cut; every other op reads back as copy', () => {
  freshDesktop();
  for (const [op, expected] of [
    ['cut', 'cut'],
    ['copy', 'copy'],
    ['Cut', 'copy'],
    ['CUT', 'copy'],
    ['cut ', 'copy'],
    ['cut\0', 'copy'],
    ['move', 'copy'],
    ['', 'copy'],
  ]) {
    writeFiles(op, ['/tmp/a.txt']);
    assert.deepEqual(readFiles(), { op: expected, absPaths: ['/tmp/a.txt'] }, `op ${JSON.stringify(op)}`);
  }
});

test('paths come back exactly, whatever characters they hold', () => {
  freshDesktop();
  const paths = [
    '/tmp/with space.txt',
    '/tmp/100%.txt',
    '/tmp/%41 stays %41',
    '/tmp/#hash',
    '/tmp/what?.txt',
    '/tmp/semi;colon&amp=1',
    '/tmp/café/naïve/日本語/🙂.txt',
    "/tmp/quote'\"<>\\|^`{}[]",
    '/no/such/file/anywhere',
  ];
  writeFiles('copy', paths);
  assert.deepEqual(readFiles(), { op: 'copy', absPaths: paths });
});

test('other programs see one standard file URL per path, the marker beside the first', () => {
  freshDesktop();
  writeFiles('cut', ['/tmp/a b', '/tmp/c#d']);
  assert.deepEqual(dumpPasteboard().items, [
    [
      ['public.file-url', 'file:///tmp/a%20b'],
      ['com.vellora.clipwell.op', 'cut'],
    ],
    [['public.file-url', 'file:///tmp/c%23d']],
  ]);
});

test('order and duplicates are kept', () => {
  freshDesktop();
  const paths = ['/tmp/b', '/tmp/a', '/tmp/b', '/tmp/c', '/tmp/a'];
  writeFiles('cut', paths);
  assert.deepEqual(readFiles().absPaths, paths);
});

test('a relative path is taken against the working directory, a folder without its slash', () => {
  freshDesktop();
  const cwd = tempFolder('clipwell-cwd-');
  const previous = process.cwd();
  process.chdir(cwd);
  try {
    writeFiles('copy', ['notes/today.txt', cwd + '/']);
  } finally {
    process.chdir(previous);
  }
  assert.deepEqual(readFiles().absPaths, [path.join(cwd, 'notes/today.txt'), cwd]);
});

test('a later write replaces the whole list and its marker', () => {
  freshDesktop();
  writeFiles('cut', ['/tmp/1', '/tmp/2', '/tmp/3']);
  writeFiles('copy', ['/tmp/4']);
  assert.deepEqual(readFiles(), { op: 'copy', absPaths: ['/tmp/4'] });
});

test('the result is a plain object whose two properties behave like assigned ones', () => {
  freshDesktop();
  writeFiles('cut', ['/tmp/a']);
  const result = readFiles('ignored', 42);
  assert.equal(Object.getPrototypeOf(result), Object.prototype);
  assert.deepEqual(Object.keys(result), ['op', 'absPaths']);
  for (const key of ['op', 'absPaths']) {
    const descriptor = Object.getOwnPropertyDescriptor(result, key);
    assert.deepEqual(
      [descriptor.writable, descriptor.enumerable, descriptor.configurable],
      [true, true, true],
      key,
    );
  }
  assert.ok(Array.isArray(result.absPaths));
  assert.equal(writeFiles('copy', ['/tmp/a']), undefined);
});

test('a lone surrogate in a path reaches the pasteboard as U+FFFD', () => {
  freshDesktop();
  writeFiles('copy', ['/tmp/\uD800x']);
  assert.deepEqual(readFiles().absPaths, ['/tmp/\uFFFDx']);
});
