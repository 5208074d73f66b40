'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spotwin, freshDesktop, win, screen, rect } = require('./support');

function world(t, windows) {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1000, 1000], { number: 1, bounds: [0, 0, 1000, 1000] })]);
  desktop.windows(windows);
  return desktop;
}
// The caller's point over window-server (px, py).
const dumpAtPx = (px, py, options) => spotwin.debugHitTestWindowAtPoint(px, 1000 - py, options);
const ids = (dump) => dump.windows.map((w) => w.windowId);

test('a window entry lists what the hit test weighs, in order', (t) => {
  world(t, [win({ number: 3, pid: 8, layer: 2, alpha: 0.5, owner: 'Dock', title: 'Tip',
    bounds: [100, 100, 200, 100] })]);
  const dump = dumpAtPx(150, 150);
  assert.deepEqual(Object.keys(dump), ['dip', 'hitPx', 'displays', 'windows']);
  assert.deepEqual(dump.dip, { x: 150, y: 850 });
  assert.deepEqual(dump.hitPx, { x: 150, y: 150 });
  assert.deepEqual(Object.keys(dump.windows[0]), ['windowId', 'ownerPid', 'ownerName', 'title',
    'layer', 'alpha', 'excluded', 'contains', 'near', 'rawBounds', 'convertedBounds',
    'displayScale', 'displayFrameTopLeft', 'displayBoundsPx']);
  assert.deepEqual(dump.windows[0], {
    windowId: 'mac:3', ownerPid: 8, ownerName: 'Dock', title: 'Tip', layer: 2, alpha: 0.5,
    excluded: false, contains: true, near: true,
    rawBounds: rect(100, 100, 200, 100), convertedBounds: rect(100, 800, 200, 100),
    displayScale: 1, displayFrameTopLeft: rect(0, 0, 1000, 1000),
    displayBoundsPx: rect(0, 0, 1000, 1000),
  });
});

test('the dump keeps clear and small windows the hit test skips, down to 16 by 16', (t) => {
  world(t, [
    win({ number: 1, pid: 1, alpha: 0.01, bounds: [0, 0, 100, 100] }),
    win({ number: 2, pid: 1, bounds: [0, 0, 31, 100] }),
    win({ number: 3, pid: 1, bounds: [0, 0, 16, 16] }),
    win({ number: 4, pid: 1, bounds: [0, 0, 15, 100] }),
    win({ number: 5, bounds: [0, 0, 100, 100] }),
    win({ number: 6, pid: 1 }),
    win({ pid: 1, bounds: [0, 0, 100, 100] }),
    null,
  ]);
  assert.deepEqual(ids(dumpAtPx(10, 10)), ['mac:1', 'mac:2', 'mac:3']);
  assert.equal(spotwin.hitTestWindowAtPoint(10, 990), null);
});

test('near means within 64 of the bounds, edges included', (t) => {
  world(t, [win({ number: 1, pid: 1, bounds: [200, 200, 100, 100] })]);
  const cases = [
    [250, 250, true, true],
    [300, 300, true, true],
    [364, 250, false, true],
    [136, 136, false, true],
    [364.5, 250, false, false],
    [250, 135.5, false, false],
  ];
  for (const [px, py, contains, near] of cases) {
    const [w] = dumpAtPx(px, py).windows;
    assert.deepEqual([w.contains, w.near], [contains, near], `(${px}, ${py})`);
  }
});

test('after 12 entries only windows that contain or are near the point are added', (t) => {
  const far = Array.from({ length: 14 }, (_, i) =>
    win({ number: 100 + i, pid: 1, bounds: [600, 600, 50, 50] }));
  const close = [
    win({ number: 1, pid: 1, bounds: [0, 0, 50, 50] }),
    win({ number: 2, pid: 1, bounds: [100, 100, 50, 50] }),
  ];
  world(t, [...far.slice(0, 10), close[0], ...far.slice(10), close[1]]);
  const listed = ids(dumpAtPx(60, 60));
  assert.deepEqual(listed, [...far.slice(0, 10).map((w) => `mac:${w.kCGWindowNumber}`),
    'mac:1', 'mac:110', 'mac:2']);
});

test('excluded windows stay in the dump, flagged', (t) => {
  world(t, [
    win({ number: 1, pid: 5, bounds: [0, 0, 100, 100] }),
    win({ number: 2, pid: 6, bounds: [0, 0, 100, 100] }),
  ]);
  const dump = dumpAtPx(10, 10, { excludePids: [5] });
  assert.deepEqual(dump.windows.map((w) => [w.windowId, w.excluded]), [['mac:1', true], ['mac:2', false]]);
});

test('the dump lists every display in order', (t) => {
  const desktop = world(t, []);
  desktop.screens([
    screen([0, 0, 1000, 1000], { number: 1, bounds: [0, 0, 2000, 2000] }),
    screen([1000, 0, 500, 500], { number: 2, bounds: [2000, 0, 500, 500] }),
  ]);
  assert.deepEqual(spotwin.debugHitTestWindowAtPoint(0, 0).displays, [
    { frameTopLeft: rect(0, 0, 1000, 1000), frameBottomLeft: rect(0, 0, 1000, 1000),
      boundsPx: rect(0, 0, 2000, 2000), scale: 2, originTopY: 1000 },
    { frameTopLeft: rect(1000, 500, 500, 500), frameBottomLeft: rect(1000, 0, 500, 500),
      boundsPx: rect(2000, 0, 500, 500), scale: 1, originTopY: 1000 },
  ]);
});
