'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { spotwin, packageDir, modulePath, freshDesktop } = require('./support');

test('the module exports its four unnamed functions in order', () => {
  assert.deepEqual(Object.keys(spotwin), [
    'hitTestWindowAtPoint',
    'debugHitTestWindowAtPoint',
    'getWindowBounds',
    'getWindowOccluders',
  ]);
  for (const fn of Object.values(spotwin)) {
    assert.equal(typeof fn, 'function');
    assert.equal(fn.name, '');
  }
});

test('the package entry loads the module built beside it', () => {
  const entry = require(packageDir);
  assert.equal(entry, spotwin);
  assert.deepEqual(Object.keys(entry), Object.keys(spotwin));
});

test('the module binds Node-API lazily from the host and exports only its entry points', () => {
  const dynamic = execFileSync('readelf', ['--dynamic', '--dyn-syms', '--wide', modulePath], {
    encoding: 'utf8',
  });
  assert.doesNotMatch(dynamic, /NEEDED.*libnode/);
  assert.doesNotMatch(dynamic, /BIND_NOW|Flags:.*\bNOW\b/);
  const symbols = dynamic.split('\n').map((line) => line.trim().split(/\s+/));
  const napi = symbols.filter((s) => /^napi_|^node_api_/.test(s[7] ?? ''));
  const defined = napi.filter((s) => s[6] !== 'UND').map((s) => s[7]).sort();
  assert.deepEqual(defined, ['napi_register_module_v1', 'node_api_module_get_api_version_v1']);
  assert.ok(napi.some((s) => s[6] === 'UND' && s[7].startsWith('napi_create_function')));
});

const pointSignature = 'Expected (x: number, y: number, options?: { excludePids?: number[] })';
const windowSignature = 'Expected (windowId: string)';
const occludersSignature = 'Expected (windowId: string, options?: { excludePids?: number[] })';

test('wrong argument types throw a TypeError naming the expected signature', (t) => {
  freshDesktop(t);
  const cases = [
    ['hitTestWindowAtPoint', [], pointSignature],
    ['hitTestWindowAtPoint', [1], pointSignature],
    ['hitTestWindowAtPoint', [1, '2'], pointSignature],
    ['hitTestWindowAtPoint', [1n, 2], pointSignature],
    ['hitTestWindowAtPoint', [new Number(1), 2], pointSignature],
    ['debugHitTestWindowAtPoint', [1], pointSignature],
    ['debugHitTestWindowAtPoint', [null, 2], pointSignature],
    ['getWindowBounds', [], windowSignature],
    ['getWindowBounds', [42], windowSignature],
    ['getWindowOccluders', [], occludersSignature],
    ['getWindowOccluders', [{ toString: () => 'mac:1' }], occludersSignature],
  ];
  for (const [name, args, message] of cases) {
    assert.throws(
      () => spotwin[name](...args),
      (e) => e instanceof TypeError && e.message === message,
      `${name}(${args.map(String).join(', ')})`,
    );
  }
});

test('non-finite coordinates pass the type test and give null', (t) => {
  const desktop = freshDesktop(t);
  desktop.windows([{ kCGWindowNumber: 1, kCGWindowOwnerPID: 9,
    kCGWindowBounds: { X: 0, Y: 0, Width: 5000, Height: 5000 } }]);
  for (const [x, y] of [[NaN, 1], [1, Infinity], [-Infinity, NaN]]) {
    assert.equal(spotwin.hitTestWindowAtPoint(x, y), null);
    assert.equal(spotwin.debugHitTestWindowAtPoint(x, y), null);
  }
  assert.notEqual(spotwin.hitTestWindowAtPoint(1, 1), null);
});

test('arguments after the tested ones are not type-tested', (t) => {
  freshDesktop(t);
  assert.equal(spotwin.hitTestWindowAtPoint(1, 2, 'options', Symbol('extra')), null);
  assert.equal(spotwin.getWindowBounds('mac:1', 'extra'), null);
  assert.equal(spotwin.getWindowOccluders('mac:1', 42), null);
});
