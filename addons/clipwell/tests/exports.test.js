'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { packageDir, modulePath } = require('./support.js');

test('the package entry loads the built module with its two named functions in order', () => {
  const clipwell = require(packageDir);
  assert.equal(clipwell, require(modulePath));
  assert.deepEqual(Object.keys(clipwell), ['readFiles', 'writeFiles']);
  assert.equal(clipwell.readFiles.name, 'readFiles');
  assert.equal(clipwell.writeFiles.name, 'writeFiles');
  assert.equal(typeof clipwell.readFiles, 'function');
  assert.equal(typeof clipwell.writeFiles, 'function');
});
