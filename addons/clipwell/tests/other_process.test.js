'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { packageDir, freshDesktop, runNode } = require('./support.js');

const { readFiles, writeFiles } = require(packageDir);

test('a list written in one process is read in another', () => {
  freshDesktop();
  const paths = ['/tmp/from another process', '/tmp/ünïcode'];
  const writer = runNode(
    `require(${JSON.stringify(packageDir)}).writeFiles('cut', ${JSON.stringify(paths)})`,
  );
  assert.equal(writer.status, 0, writer.stderr);
  assert.deepEqual(readFiles(), { op: 'cut', absPaths: paths });

  writeFiles('copy', ['/tmp/back again']);
  const reader = runNode(
    `process.stdout.write(JSON.stringify(require(${JSON.stringify(packageDir)}).readFiles()))`,
  );
  assert.equal(reader.status, 0, reader.stderr);
  assert.deepEqual(JSON.parse(reader.stdout), { op: 'copy', absPaths: ['/tmp/back again'] });
});
