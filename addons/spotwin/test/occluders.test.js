'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spotwin, freshDesktop, win, screen, rect } = require('./support');

// Scale 2 so the occluders come back converted: window-server (x, y, w, h) becomes
// (x / 2, 500 − (y + h) / 2, w / 2, h / 2).
function world(t, windows) {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1000, 500], { number: 1, bounds: [0, 0, 2000, 1000] })]);
  desktop.windows(windows);
  return desktop;
}

const target = win({ number: 10, pid: 1, bounds: [200, 200, 800, 400] });

test('windows in front of the target cover it front to back, clipped to it', (t) => {
  world(t, [
    win({ number: 1, pid: 2, bounds: [0, 0, 400, 400] }), // top-left corner
    win({ number: 2, pid: 3, bounds: [600, 300, 200, 100] }), // inside
    win({ number: 3, pid: 4, bounds: [1500, 0, 200, 200] }), // beside it
    win({ number: 4, pid: 5, bounds: [1000, 200, 100, 400] }), // touches its right edge
    target,
    win({ number: 11, pid: 6, bounds: [0, 0, 2000, 1000] }), // behind it
  ]);
  assert.deepEqual(spotwin.getWindowOccluders('mac:10'), [
    rect(100, 300, 100, 100),
    rect(300, 300, 100, 50),
  ]);
});

test('only opaque, sizeable layer-0 windows of other processes cover', (t) => {
  const covering = (change) => win({ number: 1, pid: 2, bounds: [200, 200, 100, 100], ...change });
  const cases = [
    ['a plain window', {}, 1],
    ['layer 3', { layer: 3 }, 0],
    ['a missing layer reads as 0', { layer: undefined }, 1],
    ['alpha 0.01', { alpha: 0.01 }, 0],
    ['15 wide', { bounds: [200, 200, 15, 100] }, 0],
    ['16 by 16', { bounds: [200, 200, 16, 16] }, 1],
    ['no owner pid', { pid: undefined }, 0],
    ['no bounds', { bounds: undefined }, 0],
    ['no window number', { number: undefined }, 0],
  ];
  for (const [name, change, count] of cases) {
    world(t, [covering(change), target]);
    assert.equal(spotwin.getWindowOccluders('mac:10').length, count, name);
  }
  world(t, [covering({}), target]);
  assert.deepEqual(spotwin.getWindowOccluders('mac:10', { excludePids: [2] }), []);
});

test('the frontmost window is covered by nothing; one not on screen gives null', (t) => {
  const desktop = world(t, [target, win({ number: 11, pid: 6, bounds: [0, 0, 2000, 1000] })]);
  assert.deepEqual(spotwin.getWindowOccluders('mac:10'), []);
  desktop.windows([
    win({ number: 1, pid: 2, bounds: [0, 0, 2000, 1000] }),
    { ...target, kCGWindowIsOnscreen: false },
  ]);
  assert.equal(spotwin.getWindowOccluders('mac:10'), null);
  assert.equal(spotwin.getWindowOccluders('mac:12'), null, 'no such window');
  desktop.windows(null);
  assert.equal(spotwin.getWindowOccluders('mac:10'), null);
});
