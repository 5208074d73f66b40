'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { packageDir, freshDesktop, writePasteboard } = require('./support.js');

const { readFiles } = require(packageDir);

const FILE_URL = 'public.file-url';
const MARKER = 'com.vellora.clipwell.op';
const TEXT = 'public.utf8-plain-text';

test('a pasteboard without a readable file URL reads as null', () => {
  for (const [name, items] of [
    ['never written', null],
    ['cleared', []],
    ['text only', [[[TEXT, '/tmp/looks/like/a/path']]]],
    ['marker only', [[[MARKER, 'cut']]]],
    ['unparsable URL', [[[FILE_URL, 'file:///tmp/not a url']], [[FILE_URL, '']]]],
    ['URL without a path', [[[FILE_URL, 'mailto:someone@example.com']], [[FILE_URL, 'file:///bad%FF']]]],
    ['path with a NUL', [[[FILE_URL, 'file:///tmp/secret%00.txt']]]],
  ]) {
    freshDesktop();
    if (items) writePasteboard(items);
    assert.equal(readFiles(), null, name);
  }
});

test('items that give no path are skipped and the others kept in order', () => {
  freshDesktop();
  writePasteboard([
    [[TEXT, 'hello']],
    [[FILE_URL, 'file:///tmp/first']],
    [[FILE_URL, 'file:///tmp/bad path']],
    [[FILE_URL, 'file:///tmp/cut%00short']],
    [[FILE_URL, 'file:///tmp/second%20one']],
  ]);
  assert.deepEqual(readFiles(), { op: 'copy', absPaths: ['/tmp/first', '/tmp/second one'] });
});

test('file URLs without the marker, or with any marker but "cut", read as copied', () => {
  for (const [marker, op] of [
    [null, 'copy'],
    ['cut', 'cut'],
    ['copy', 'copy'],
    ['Cut', 'copy'],
    ['cut\0', 'copy'],
    ['move', 'copy'],
  ]) {
    freshDesktop();
    const first = [[FILE_URL, 'file:///tmp/a']];
    if (marker !== null) first.push([MARKER, marker]);
    writePasteboard([first]);
    assert.deepEqual(readFiles(), { op, absPaths: ['/tmp/a'] }, `marker ${JSON.stringify(marker)}`);
  }
});
