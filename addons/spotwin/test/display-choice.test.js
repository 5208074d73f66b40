'use strict';

// Which display a caller's point and a window-server rectangle are converted through.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spotwin, freshDesktop, win, screen, rect } = require('./support');

// Two screens side by side; the right one has twice the pixels, so the pick shows in hitPx.
const left = screen([0, 0, 1000, 800], { number: 1, bounds: [0, 0, 1000, 800] });
const right = screen([1000, 0, 1000, 800], { number: 2, bounds: [1000, 0, 2000, 1600] });

const hitPx = (x, y) => spotwin.debugHitTestWindowAtPoint(x, y).hitPx;

test('a point is converted through the first screen that contains it, edges included', (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([left, right]);
  assert.deepEqual(hitPx(1000, 400), { x: 1000, y: 400 }, 'shared edge: the first, left');
  assert.deepEqual(hitPx(1500, 800), { x: 2000, y: 0 }, 'bottom edge of the right screen');
  desktop.screens([right, left]);
  assert.deepEqual(hitPx(1000, 400), { x: 1000, y: 800 }, 'shared edge: the first, right');
});

test('a point outside every screen goes to the nearest centre, the earlier on a tie', (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([left, right]);
  assert.deepEqual(hitPx(-500, 400), { x: -500, y: 400 }, 'nearest is left');
  assert.deepEqual(hitPx(3000, 400), { x: 5000, y: 800 }, 'nearest is right');
  // (1000, −300) is as far from both centres.
  assert.deepEqual(hitPx(1000, -300), { x: 1000, y: 1100 }, 'tie: the first, left');
  desktop.screens([right, left]);
  assert.deepEqual(hitPx(1000, -300), { x: 1000, y: 2200 }, 'tie: the first, right');
});

test('a rectangle is converted through the display it overlaps most', (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([left, right]);
  const windows = [
    [1, [900, 0, 200, 100]], // equal overlaps: the earlier display
    [2, [950, 0, 200, 100]], // more of it on the right
    [3, [5000, 5000, 100, 100]], // on no display: the first
    [4, [900, 0, 100, 100]], // touches the right display only along its edge
  ];
  desktop.windows(windows.map(([number, bounds]) => win({ number, pid: 1, bounds })));
  const picked = spotwin.debugHitTestWindowAtPoint(0, 0).windows.map((w) => w.displayBoundsPx);
  assert.deepEqual(picked, [
    rect(0, 0, 1000, 800),
    rect(1000, 0, 2000, 1600),
    rect(0, 0, 1000, 800),
    rect(0, 0, 1000, 800),
  ]);
  assert.deepEqual(spotwin.getWindowBounds('mac:2'), rect(975, 750, 100, 50));
});
