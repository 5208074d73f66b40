'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { test } = require('node:test');
const { modulePath } = require('./support.js');

function dynamicSymbols(...flags) {
  return execFileSync('nm', ['-D', ...flags, modulePath], { encoding: 'utf8' })
    .split('\n')
    .map((line) => line.trim().split(/\s+/).pop())
    .filter(Boolean);
}

test('the module leaves no Node-API symbol for the loader to resolve', () => {
  assert.deepEqual(
    dynamicSymbols('--undefined-only').filter((name) => /^napi_|^node_api_/.test(name)),
    [],
  );
});

test('the module exports its registration and nothing else of its own', () => {
  const exported = dynamicSymbols('--defined-only').filter((name) => !name.startsWith('_'));
  assert.deepEqual(exported.sort(), ['napi_register_module_v1', 'node_api_module_get_api_version_v1']);
});

test('the module needs no Node library', () => {
  const needed = execFileSync('readelf', ['-d', modulePath], { encoding: 'utf8' })
    .split('\n')
    .filter((line) => line.includes('(NEEDED)'));
  assert.ok(needed.length > 0);
  assert.deepEqual(needed.filter((line) => /node/i.test(line)), []);
});
