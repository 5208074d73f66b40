'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spotwin, freshDesktop, win, float, screen, rect } = require('./support');

// One screen at scale 1 whose window-server y runs down from its top: the caller's (x, y)
// lands on the window server's (x, 900 − y).
function oneScreen(t) {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1440, 900], { number: 1, bounds: [0, 0, 1440, 900] })]);
  return desktop;
}
const hitAtPx = (px, py, options) => spotwin.hitTestWindowAtPoint(px, 900 - py, options);
const hitIdAtPx = (px, py, options) => hitAtPx(px, py, options)?.windowId ?? null;

test('windows that are too small, too clear or not fully described are never hit', (t) => {
  const desktop = oneScreen(t);
  const base = { number: 5, pid: 40, bounds: [0, 0, 200, 200] };
  const cases = [
    ['a plain window', {}, true],
    ['exactly 32 by 32', { bounds: [0, 0, 32, 32] }, true],
    ['31 wide', { bounds: [0, 0, 31, 100] }, false],
    ['31 high', { bounds: [0, 0, 100, 31] }, false],
    ['negative width', { bounds: [200, 0, -200, 200] }, false],
    ['alpha 0.01', { alpha: 0.01 }, false],
    ['alpha 0.011', { alpha: 0.011 }, true],
    ['alpha NaN', { alpha: float('nan') }, false],
    ['alpha of the wrong type reads as opaque', { alpha: '0' }, true],
    ['no owner pid', { pid: undefined }, false],
    ['owner pid of the wrong type', { pid: '40' }, false],
    ['owner pid beyond 32 bits', { pid: 2 ** 31 }, false],
    ['no bounds', { bounds: undefined }, false],
    ['bounds without a height', { bounds: { X: 0, Y: 0, Width: 200 } }, false],
    ['bounds that are no dictionary', { bounds: '0,0,200,200' }, false],
    ['no window number', { number: undefined }, false],
    ['window number of the wrong type', { number: '5' }, false],
    ['a missing layer reads as 0', { layer: undefined }, true],
    ['a layer of the wrong type reads as 0', { layer: [3] }, true],
  ];
  for (const [name, change, hit] of cases) {
    desktop.windows([win({ ...base, ...change })]);
    assert.equal(hitIdAtPx(10, 10), hit ? 'mac:5' : null, name);
  }
});

test('entries that are missing or no dictionary are passed over', (t) => {
  const desktop = oneScreen(t);
  desktop.windows([null, 17, 'window', win({ number: 6, pid: 1, bounds: [0, 0, 100, 100] })]);
  assert.equal(hitIdAtPx(50, 50), 'mac:6');
});

test('a window contains the points on all four of its edges', (t) => {
  const desktop = oneScreen(t);
  desktop.windows([win({ number: 3, pid: 1, bounds: [100, 200, 300, 100] })]);
  const cases = [
    [100, 200, true],
    [400, 300, true],
    [400, 250, true],
    [250, 300, true],
    [400.5, 300, false],
    [250, 300.5, false],
    [99.5, 250, false],
  ];
  for (const [px, py, inside] of cases) {
    assert.equal(hitIdAtPx(px, py), inside ? 'mac:3' : null, `(${px}, ${py})`);
  }
});

test('a layer-0 window wins over any other layer, even from behind', (t) => {
  const desktop = oneScreen(t);
  const menu = win({ number: 1, pid: 10, layer: 25, bounds: [0, 0, 300, 300] });
  const panel = win({ number: 2, pid: 11, layer: 3, bounds: [0, 0, 300, 300] });
  const front = win({ number: 3, pid: 12, layer: 0, bounds: [0, 0, 300, 300] });
  const back = win({ number: 4, pid: 13, bounds: [0, 0, 300, 300] });
  desktop.windows([menu, panel, front, back]);
  assert.equal(hitIdAtPx(10, 10), 'mac:3');
  desktop.windows([menu, panel, win({ number: 5, pid: 14, bounds: [500, 500, 100, 100] })]);
  assert.equal(hitIdAtPx(10, 10), 'mac:1', 'the first containing window of another layer');
  assert.equal(hitIdAtPx(550, 550), 'mac:5');
});

test('windows of excluded processes are passed over', (t) => {
  const desktop = oneScreen(t);
  desktop.windows([
    win({ number: 1, pid: 10, bounds: [0, 0, 300, 300] }),
    win({ number: 2, pid: 11, bounds: [0, 0, 300, 300] }),
    win({ number: 3, pid: 12, bounds: [0, 0, 300, 300] }),
  ]);
  assert.equal(hitIdAtPx(10, 10, { excludePids: [10] }), 'mac:2');
  assert.equal(hitIdAtPx(10, 10, { excludePids: [11, 10] }), 'mac:3');
  assert.equal(hitIdAtPx(10, 10, { excludePids: [10, 11, 12] }), null);
});

test('the hit names its window and owner and gives its bounds in the caller space', (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1440, 900], { number: 1, bounds: [0, 0, 2880, 1800] })]);
  desktop.windows([
    win({ number: 2 ** 40, pid: 501, owner: 'Notes', title: 'Groceries', bounds: [200, 200, 400, 200] }),
  ]);
  const hit = spotwin.hitTestWindowAtPoint(150, 750);
  assert.deepEqual(Object.keys(hit), ['windowId', 'ownerPid', 'ownerName', 'title', 'bounds']);
  assert.deepEqual(hit, {
    windowId: 'mac:1099511627776',
    ownerPid: 501,
    ownerName: 'Notes',
    title: 'Groceries',
    // x: 200 / 2, width 400 / 2; y: 900 − (100 + 200 / 2).
    bounds: rect(100, 700, 200, 100),
  });
});

test('an empty, missing or wrongly typed owner name or title is left out', (t) => {
  const desktop = oneScreen(t);
  const cases = [
    [{ owner: '', title: '' }, ['windowId', 'ownerPid', 'bounds']],
    [{ owner: 42, title: { text: 'x' } }, ['windowId', 'ownerPid', 'bounds']],
    [{ title: 'Only a title' }, ['windowId', 'ownerPid', 'title', 'bounds']],
  ];
  for (const [names, keys] of cases) {
    desktop.windows([win({ number: -5, pid: 1, bounds: [0, 0, 100, 100], ...names })]);
    const hit = hitAtPx(10, 10);
    assert.deepEqual(Object.keys(hit), keys);
    assert.equal(hit.windowId, 'mac:-5');
  }
});

test('no window under the point, or a window list that comes back null, gives null', (t) => {
  const desktop = oneScreen(t);
  desktop.windows([win({ number: 1, pid: 1, bounds: [0, 0, 100, 100] })]);
  assert.equal(hitAtPx(500, 500), null);
  desktop.windows(null);
  assert.equal(hitAtPx(10, 10), null);
  assert.equal(spotwin.debugHitTestWindowAtPoint(10, 10), null);
});

test('off-screen windows and desktop elements are not in the list that is scanned', (t) => {
  const desktop = oneScreen(t);
  desktop.windows([
    win({ number: 1, pid: 1, bounds: [0, 0, 100, 100], kCGWindowIsOnscreen: false }),
    win({ number: 2, pid: 2, bounds: [0, 0, 1440, 900], layer: -2147483603 }),
  ]);
  assert.equal(hitIdAtPx(10, 10), null);
});

test('with options.debug the hit carries what was weighed', (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1440, 900], { number: 1, bounds: [0, 0, 2880, 1800] })]);
  desktop.windows([win({ number: 8, pid: 1, bounds: [0, 0, 400, 400] })]);
  const hit = spotwin.hitTestWindowAtPoint(50, 850, { debug: true });
  assert.deepEqual(hit.debug, {
    dip: { x: 50, y: 850 },
    hitPx: { x: 100, y: 100 },
    rawBounds: rect(0, 0, 400, 400),
    convertedBounds: rect(0, 700, 200, 200),
    scale: 2,
    displayFrameTopLeft: rect(0, 0, 1440, 900),
    displayBoundsPx: rect(0, 0, 2880, 1800),
  });
  assert.equal('debug' in spotwin.hitTestWindowAtPoint(50, 850, { debug: 1 }), false);

  desktop.screens([]);
  assert.deepEqual(spotwin.hitTestWindowAtPoint(10, 10, { debug: true }).debug, {
    dip: { x: 10, y: 10 },
    hitPx: { x: 10, y: 10 },
    rawBounds: rect(0, 0, 400, 400),
    convertedBounds: rect(0, 0, 400, 400),
    scale: 1,
  });
});
