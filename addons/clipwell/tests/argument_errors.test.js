'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { packageDir, freshDesktop, dumpPasteboard, isNativeError } = require('./support.js');

const { readFiles, writeFiles } = require(packageDir);

// Each rejected call must leave the pasteboard exactly as it was, change count included.
function assertRejectedWithoutTouchingThePasteboard(call, code, message) {
  freshDesktop();
  writeFiles('cut', ['/tmp/kept']);
  const before = dumpPasteboard();
  assert.throws(call, (error) => isNativeError(error, code, message));
  assert.deepEqual(dumpPasteboard(), before);
  assert.deepEqual(readFiles(), { op: 'cut', absPaths: ['/tmp/kept'] });
}

test('an op that is not a string is refused, naming the value, before the list is looked at', () => {
  for (const [args, message] of [
    [[42, 'not a list either'], 'Expected a string, got number 42'],
    [[true, ['/tmp/a']], 'Expected a string, got boolean true'],
    [[10n, ['/tmp/a']], 'Expected a string, got bigint 10n'],
    [[null, ['/tmp/a']], 'Expected a string, got null'],
    [[{ toString: () => 'cut' }, ['/tmp/a']], 'Expected a string, got object'],
    [[Symbol('cut'), ['/tmp/a']], 'Expected a string, got symbol'],
    [[], 'Expected a string, got undefined'],
  ]) {
    assertRejectedWithoutTouchingThePasteboard(() => writeFiles(...args), 'StringExpected', message);
  }
});

test('a list that is not an array is refused', () => {
  for (const list of ['/tmp/a', { 0: '/tmp/a', length: 1 }, new Set(['/tmp/a']), undefined]) {
    assertRejectedWithoutTouchingThePasteboard(
      () => writeFiles('copy', list),
      'InvalidArg',
      'Given napi value is not an array',
    );
  }
});

test('the first element that is not a string is refused and nothing is written', () => {
  assertRejectedWithoutTouchingThePasteboard(
    () => writeFiles('copy', ['/tmp/a', 7, {}]),
    'StringExpected',
    'Expected a string, got number 7',
  );
  assertRejectedWithoutTouchingThePasteboard(
    () => writeFiles('copy', ['/tmp/a', , '/tmp/c']), // eslint-disable-line no-sparse-arrays
    'StringExpected',
    'Expected a string, got undefined',
  );
});

test('a huge sparse list is refused at its first hole without reserving its length', () => {
  for (const length of [2 ** 31, 2 ** 32 - 1]) {
    assertRejectedWithoutTouchingThePasteboard(
      () => writeFiles('copy', new Array(length)),
      'StringExpected',
      'Expected a string, got undefined',
    );
  }
  const mostlyHoles = new Array(2 ** 31);
  mostlyHoles[0] = '/tmp/a';
  assertRejectedWithoutTouchingThePasteboard(
    () => writeFiles('copy', mostlyHoles),
    'StringExpected',
    'Expected a string, got undefined',
  );
});

test('an exception thrown while reading an element reaches the caller unchanged', () => {
  freshDesktop();
  writeFiles('cut', ['/tmp/kept']);
  const before = dumpPasteboard();
  const thrown = new RangeError('no element for you');
  const list = ['/tmp/a', '/tmp/b'];
  Object.defineProperty(list, 1, {
    get() {
      throw thrown;
    },
  });
  assert.throws(
    () => writeFiles('copy', list),
    (error) => error === thrown,
  );
  assert.deepEqual(dumpPasteboard(), before);
});
