'use strict';

// Failures other than wrong argument types reach JavaScript as thrown errors; nothing native
// unwinds into the host.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spotwin, freshDesktop, win } = require('./support');

class Marker extends Error {}

test('an exception thrown while options are read reaches the caller unchanged', (t) => {
  const desktop = freshDesktop(t);
  desktop.windows([win({ number: 1, pid: 1, bounds: [0, 0, 5000, 5000] })]);
  const raise = (where) => {
    throw new Marker(where);
  };
  const hitTest = (o) => spotwin.hitTestWindowAtPoint(1, 1, o);
  const dump = (o) => spotwin.debugHitTestWindowAtPoint(1, 1, o);
  const occluders = (o) => spotwin.getWindowOccluders('mac:1', o);
  const cases = [
    ['excludePids', [hitTest, dump, occluders], () => ({
      get excludePids() {
        return raise('excludePids');
      },
    })],
    ['debug', [hitTest], () => ({
      get debug() {
        return raise('debug');
      },
    })],
    ['element', [hitTest, dump, occluders], () => {
      const excludePids = [1, 2];
      Object.defineProperty(excludePids, 1, { get: () => raise('element'), enumerable: true });
      return { excludePids };
    }],
    ['proxy', [hitTest, dump, occluders], () => new Proxy({}, { get: () => raise('proxy') })],
  ];
  for (const [where, calls, makeOptions] of cases) {
    for (const call of calls) {
      assert.throws(
        () => call(makeOptions()),
        (e) => e instanceof Marker && e.message === where,
        `${where} in ${call}`,
      );
    }
  }
});

test('a world description the window server cannot read is reported as an Error', (t) => {
  const desktop = freshDesktop(t);
  desktop.writeRaw('windows.json', { windows: { kCGWindowNumber: 1 } });
  const fault = 'windows.json: "windows" must be an array or null';
  assert.throws(() => spotwin.hitTestWindowAtPoint(1, 1),
    (e) => e.constructor === Error && e.message === fault);
  assert.throws(() => spotwin.getWindowBounds('mac:1'),
    (e) => e.constructor === Error && e.message === fault);
  desktop.writeRaw('windows.json', { windows: [] });
  desktop.writeRaw('screens.json', { screens: [{ frame: 'wide' }] });
  assert.throws(() => spotwin.debugHitTestWindowAtPoint(1, 1),
    (e) => e.constructor === Error &&
      e.message === 'screens.json: screen 0: "frame" must be [x, y, width, height]');
});
