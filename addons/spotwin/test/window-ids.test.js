'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spotwin, freshDesktop, win, screen, rect } = require('./support');

function world(t) {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1000, 1000], { number: 1, bounds: [0, 0, 1000, 1000] })]);
  desktop.windows([
    win({ number: 42, pid: 1, bounds: [10, 20, 300, 200] }),
    win({ number: 4294967295, pid: 2, bounds: [500, 500, 100, 100] }),
  ]);
  return desktop;
}

const window42 = rect(10, 780, 300, 200);

test('window ids are read like strtoll, after an optional "mac:"', (t) => {
  world(t);
  const cases = [
    ['mac:42', window42],
    ['42', window42],
    ['   42', window42],
    ['\t\n42', window42],
    ['mac:42abc', window42],
    ['mac: 42', window42],
    ['mac:+42', window42],
    ['mac:0042', window42],
    ['mac:4294967295', rect(500, 400, 100, 100)],
    ['mac:', null],
    ['mac:abc', null],
    ['window:42', null],
    ['MAC:42', null],
    ['', null],
    ['mac:43', null],
    ['mac:99999999999999999999', null],
  ];
  for (const [id, bounds] of cases) {
    assert.deepEqual(spotwin.getWindowBounds(id), bounds, JSON.stringify(id));
  }
});

test('an id no window can carry names no window, rather than one its low bits name', (t) => {
  world(t);
  // 2^32 + 42 and −1 would truncate onto windows 42 and 4294967295.
  for (const id of ['mac:4294967338', 'mac:-1', 'mac:-4294967254']) {
    assert.equal(spotwin.getWindowBounds(id), null, id);
    assert.equal(spotwin.getWindowOccluders(id), null, id);
  }
});

test('bounds are null when the window or its bounds are not listed', (t) => {
  const desktop = world(t);
  desktop.windows([
    win({ number: 5, pid: 1 }),
    win({ number: 6, pid: 1, bounds: { X: 1, Y: 2 } }),
    win({ number: 7, pid: 1, bounds: [0, 0, 10, 10], kCGWindowIsOnscreen: false }),
  ]);
  assert.equal(spotwin.getWindowBounds('mac:5'), null);
  assert.equal(spotwin.getWindowBounds('mac:6'), null);
  assert.deepEqual(spotwin.getWindowBounds('mac:7'), rect(0, 990, 10, 10), 'off screen too');
  desktop.windows(null);
  assert.equal(spotwin.getWindowBounds('mac:7'), null);
});
