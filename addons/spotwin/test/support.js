'use strict';

// Shared by the test files: the module under test and a fresh desktop world per test.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// CMake names the package folder of the preset under test, so a test always loads the module
// that build has just made.
const packageDir = process.env.SPOTWIN_PACKAGE_DIR;
if (!packageDir) throw new Error('SPOTWIN_PACKAGE_DIR must name the built package (run the tests with ctest)');
const modulePath = path.join(packageDir, 'spotwin.node');
const spotwin = require(modulePath);

// Points PLATFORM_DESKTOP_DIR at a new empty folder for the test `t`; returns writers of the
// screens and windows descriptions.
function freshDesktop(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'spotwin-'));
  const previous = process.env.PLATFORM_DESKTOP_DIR;
  process.env.PLATFORM_DESKTOP_DIR = dir;
  t.after(() => {
    if (previous === undefined) delete process.env.PLATFORM_DESKTOP_DIR;
    else process.env.PLATFORM_DESKTOP_DIR = previous;
    fs.rmSync(dir, { recursive: true, force: true });
  });
  const write = (name, value) =>
    fs.writeFileSync(path.join(dir, name), typeof value === 'string' ? value : JSON.stringify(value));
  return {
    dir,
    screens: (screens, extra = {}) => write('screens.json', { ...extra, screens }),
    windows: (windows) => write('windows.json', { windows }),
    writeRaw: write,
  };
}

// A window-info dictionary. `bounds` is [x, y, width, height]; a field given as undefined (or
// left out, for the optional ones) leaves its key out; `extra` adds keys as they stand.
function win({ number, pid, bounds, layer, alpha, owner, title, ...extra }) {
  const info = { ...extra };
  if (number !== undefined) info.kCGWindowNumber = number;
  if (pid !== undefined) info.kCGWindowOwnerPID = pid;
  if (bounds !== undefined) {
    info.kCGWindowBounds = Array.isArray(bounds)
      ? { X: bounds[0], Y: bounds[1], Width: bounds[2], Height: bounds[3] }
      : bounds;
  }
  if (layer !== undefined) info.kCGWindowLayer = layer;
  if (alpha !== undefined) info.kCGWindowAlpha = alpha;
  if (owner !== undefined) info.kCGWindowOwnerName = owner;
  if (title !== undefined) info.kCGWindowName = title;
  return info;
}

// Numbers JSON cannot write, in the descriptions' form.
const float = (tag) => ({ $float: tag });

// One screen in the framework's terms; `bounds` is the window server's view of its display.
function screen(frame, { number, backingScale, bounds } = {}) {
  const s = { frame };
  if (number !== undefined) s.screenNumber = number;
  if (backingScale !== undefined) s.backingScale = backingScale;
  if (bounds !== undefined) s.displayBounds = bounds;
  return s;
}

const rect = (x, y, width, height) => ({ x, y, width, height });

module.exports = { spotwin, packageDir, modulePath, freshDesktop, win, float, screen, rect };
