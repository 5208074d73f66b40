'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spotwin, freshDesktop, win, screen, rect } = require('./support');

// Windows stacked over the same spot, front to back, owned by these processes.
const pids = [13, 12, -13, 7, 2147483647, -2147483648, 20, 99];

function stacked(t) {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1000, 1000], { number: 1, bounds: [0, 0, 1000, 1000] })]);
  desktop.windows(pids.map((pid, i) => win({ number: 100 + i, pid, bounds: [0, 0, 500, 500] })));
  return desktop;
}

// The pids the hit test and the debug dump see as excluded with `options`.
function excludedWith(options) {
  const flagged = spotwin
    .debugHitTestWindowAtPoint(10, 990, options)
    .windows.filter((w) => w.excluded)
    .map((w) => w.ownerPid);
  const hit = spotwin.hitTestWindowAtPoint(10, 990, options);
  const firstKept = pids.find((pid) => !flagged.includes(pid));
  assert.equal(hit.ownerPid, firstKept, 'the hit test skips exactly the flagged pids');
  return flagged;
}

test('options that are no object, or an excludePids that is no array, exclude nothing', (t) => {
  stacked(t);
  for (const options of [undefined, null, 13, 'excludePids', [13], { excludePids: 13 },
    { excludePids: '13' }, { excludePids: { 0: 13, length: 1 } }]) {
    assert.deepEqual(excludedWith(options), [], String(JSON.stringify(options)));
  }
});

test('options may be a function carrying excludePids', (t) => {
  stacked(t);
  const options = () => {};
  options.excludePids = [13];
  assert.deepEqual(excludedWith(options), [13]);
});

test('elements are rounded half away from zero; others are skipped', (t) => {
  stacked(t);
  const cases = [
    [[12.5], [13]],
    [[-12.5], [-13]],
    [[12.4], [12]],
    [[6.5, 19.6], [7, 20]],
    [['13', null, true, {}, [12], NaN, Infinity, -Infinity, 13n], []],
    [[2147483646.6], [2147483647]],
  ];
  for (const [excludePids, flagged] of cases) {
    assert.deepEqual(excludedWith({ excludePids }), flagged, String(excludePids));
  }
});

test('an element outside 32 bits excludes no unrelated process', (t) => {
  stacked(t);
  // Narrowed, these would land on 13, 7 and 12.
  const cases = [[2 ** 32 + 13], [-(2 ** 32) + 7], [2 ** 33 + 12], [2 ** 31], [-(2 ** 31) - 1]];
  for (const excludePids of cases) {
    assert.deepEqual(excludedWith({ excludePids }), [], String(excludePids));
  }
  assert.deepEqual(excludedWith({ excludePids: [-(2 ** 31) - 0.4, 2 ** 31 - 1] }), [
    2147483647, -2147483648,
  ]);
});

test('a sparse array that claims a huge length costs only the elements it holds', (t) => {
  stacked(t);
  const excludePids = [13];
  excludePids[4e9] = 20;
  excludePids.length = 2 ** 32 - 1;
  excludePids.label = 12; // a property, no element
  assert.deepEqual(excludedWith({ excludePids }).sort(), [13, 20]);
  assert.equal(spotwin.getWindowOccluders('mac:102', { excludePids }).length, 1);
});

test('excluded processes cover nothing', (t) => {
  stacked(t);
  assert.deepEqual(spotwin.getWindowOccluders('mac:102', { excludePids: [12] }), [
    rect(0, 500, 500, 500),
  ]);
  assert.deepEqual(spotwin.getWindowOccluders('mac:102', { excludePids: [12, 13] }), []);
});
