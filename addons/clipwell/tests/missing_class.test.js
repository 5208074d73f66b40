'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { packageDir, freshDesktop, runNode } = require('./support.js');

test('a class that cannot be found aborts the host process with a report', () => {
  freshDesktop();
  for (const [hidden, report] of [
    ['NSAutoreleasePool', 'Class with name NSAutoreleasePool could not be found'],
    ['NSPasteboard', 'Class with name NSPasteboard could not be found'],
    ['NSURL', 'Class with name NSURL could not be found'],
    ['NSString', 'NSString class missing'],
    ['NSArray', 'NSArray class missing'],
  ]) {
    const child = runNode(
      `require(${JSON.stringify(packageDir)}).writeFiles('cut', ['/tmp/a']);` +
        `console.log('returned');`,
      { PLATFORM_OBJC_HIDDEN_CLASSES: hidden },
    );
    assert.equal(child.signal, 'SIGABRT', `${hidden}: ${child.stderr}`);
    assert.ok(child.stderr.includes(`clipwell: fatal: ${report}\n`), `${hidden}: ${child.stderr}`);
    assert.equal(child.stdout, '');
  }
});

test('reading also aborts when the pasteboard class is missing', () => {
  freshDesktop();
  const child = runNode(`require(${JSON.stringify(packageDir)}).readFiles()`, {
    PLATFORM_OBJC_HIDDEN_CLASSES: 'NSPasteboard',
  });
  assert.equal(child.signal, 'SIGABRT', child.stderr);
  assert.ok(child.stderr.includes('clipwell: fatal: Class with name NSPasteboard could not be found\n'));
});
