'use strict';

// How the display list is built from the screens and how points and rectangles convert,
// observed through the debug dump (displays, hitPx, convertedBounds).
const test = require('node:test');
const assert = require('node:assert/strict');
const { spotwin, freshDesktop, win, float, screen, rect } = require('./support');

const dump = (x, y) => spotwin.debugHitTestWindowAtPoint(x, y);

test('a single main screen flips y about its height and keeps scale 1', (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1440, 900], { number: 1, bounds: [0, 0, 1440, 900] })]);
  desktop.windows([win({ number: 7, pid: 3, bounds: [0, 0, 100, 50] })]);
  const d = dump(100, 100);
  assert.deepEqual(d.displays, [
    {
      frameTopLeft: rect(0, 0, 1440, 900),
      frameBottomLeft: rect(0, 0, 1440, 900),
      boundsPx: rect(0, 0, 1440, 900),
      scale: 1,
      originTopY: 900,
    },
  ]);
  assert.deepEqual(d.hitPx, { x: 100, y: 800 });
  assert.deepEqual(d.windows[0].convertedBounds, rect(0, 850, 100, 50));
});

test('the scale comes from the display bounds, else from a sane backing scale, else 1', (t) => {
  const desktop = freshDesktop(t);
  const cases = [
    ['bounds twice the frame, backing 1', [0, 0, 1440, 900], [0, 0, 2880, 1800], 1, 2],
    ['bounds twice the frame, backing 3', [0, 0, 1440, 900], [0, 0, 2880, 1800], 3, 2],
    ['bounds equal to the frame, backing 2', [0, 0, 1440, 900], [0, 0, 1440, 900], 2, 1],
    ['unequal ratios take their mean', [0, 0, 1440, 900], [0, 0, 2880, 900], 1, 1.5],
    ['zero-width frame, backing 2', [0, 0, 0, 900], [0, 0, 2880, 1800], 2, 2],
    ['zero-height frame, backing 3', [0, 0, 1440, 0], [0, 0, 2880, 1800], 3, 3],
    ['empty display bounds, backing 2', [0, 0, 1440, 900], [0, 0, 0, 0], 2, 2],
    ['infinite display bounds, backing 2', [0, 0, 1440, 900], [0, 0, float('inf'), 900], 2, 2],
    ['zero-width frame, backing 0', [0, 0, 0, 900], [0, 0, 2880, 1800], 0, 1],
    ['zero-width frame, backing -2', [0, 0, 0, 900], [0, 0, 2880, 1800], -2, 1],
    ['zero-width frame, backing NaN', [0, 0, 0, 900], [0, 0, 2880, 1800], float('nan'), 1],
    ['zero-width frame, backing infinite', [0, 0, 0, 900], [0, 0, 2880, 1800], float('inf'), 1],
  ];
  for (const [name, frame, bounds, backingScale, scale] of cases) {
    desktop.screens([screen(frame, { number: 1, bounds, backingScale })]);
    assert.equal(dump(0, 0).displays[0].scale, scale, name);
  }
});

test('at scale 2 points and rectangles convert as exact inverses', (t) => {
  const desktop = freshDesktop(t);
  // A second screen to the right of the main one, with twice as many pixels per point.
  desktop.screens([
    screen([0, 0, 1440, 900], { number: 1, bounds: [0, 0, 1440, 900] }),
    screen([1440, 100, 800, 600], { number: 2, bounds: [2000, 0, 1600, 1200] }),
  ]);
  desktop.windows([win({ number: 9, pid: 4, bounds: [2200, 300, 400, 200] })]);
  const d = dump(1600, 400);
  // x: 2 × (1600 − 1440) + 2000; y: 2 × ((900 − 400) − 100) + 0.
  assert.deepEqual(d.hitPx, { x: 2320, y: 800 });
  const converted = d.windows[0].convertedBounds;
  // x: (2200 − 2000) / 2 + 1440; y: 900 − (200 / 2 + (300 / 2 + 100)).
  assert.deepEqual(converted, rect(1540, 550, 200, 100));
  // A point inside the converted rectangle lands inside the raw one.
  const inside = dump(converted.x + 10, converted.y + 10).hitPx;
  assert.ok(inside.x >= 2200 && inside.x <= 2600 && inside.y >= 300 && inside.y <= 500);
});

test('the flip line is the main display screen top, else the highest screen top', (t) => {
  const desktop = freshDesktop(t);
  const screens = [
    screen([0, 0, 1440, 900], { number: 1 }),
    screen([1440, 100, 800, 600], { number: 2 }),
    // No "NSScreenNumber": it gets no entry but its top still counts.
    screen([0, 900, 1000, 400]),
  ];
  desktop.screens(screens, { mainDisplayId: 2 });
  let d = dump(0, 0);
  assert.equal(d.displays.length, 2);
  assert.deepEqual(d.displays.map((e) => e.originTopY), [700, 700]);
  assert.deepEqual(d.displays[0].frameTopLeft, rect(0, -200, 1440, 900));

  desktop.screens(screens, { mainDisplayId: 77 });
  d = dump(0, 0);
  assert.deepEqual(d.displays.map((e) => e.originTopY), [1300, 1300]);
  assert.deepEqual(d.displays[1].frameTopLeft, rect(1440, 600, 800, 600));
});

test('without screens points and bounds pass unconverted', (t) => {
  const desktop = freshDesktop(t);
  desktop.windows([win({ number: 7, pid: 3, bounds: [10, 20, 100, 50] })]);
  for (const screens of [[], null, [screen([0, 0, 100, 100])]]) {
    desktop.screens(screens);
    const d = dump(30, 40);
    assert.deepEqual(d.displays, []);
    assert.deepEqual(d.hitPx, { x: 30, y: 40 });
    assert.deepEqual(d.windows[0].convertedBounds, rect(10, 20, 100, 50));
    assert.equal('displayScale' in d.windows[0], false);
    assert.deepEqual(spotwin.getWindowBounds('mac:7'), rect(10, 20, 100, 50));
  }
});
