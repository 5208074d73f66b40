'use strict';

// The cost of one hitTestWindowAtPoint call from JavaScript over 10, 100 and 1,000 windows.
// Each call reads the world afresh (screens and window list), so this measures the whole call.
//   node addons/spotwin/bench/hit-test.bench.js [path/to/spotwin.node]
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'spotwin-bench-'));
process.env.PLATFORM_DESKTOP_DIR = dir;
const spotwin = require(process.argv[2] ? path.resolve(process.argv[2]) : path.join(__dirname, '..'));

function windows(count) {
  return Array.from({ length: count }, (_, i) => ({
    kCGWindowNumber: 1000 + i,
    kCGWindowOwnerPID: 500 + (i % 7),
    kCGWindowOwnerName: `App ${i % 7}`,
    kCGWindowName: `Document ${i}`,
    kCGWindowLayer: i % 5 === 0 ? 3 : 0,
    kCGWindowAlpha: 1,
    kCGWindowBounds: { X: (i * 37) % 1200, Y: (i * 53) % 700, Width: 300, Height: 200 },
  }));
}

const results = [];
try {
  for (const count of [10, 100, 1000]) {
    fs.writeFileSync(path.join(dir, 'windows.json'), JSON.stringify({ windows: windows(count) }));
    const call = () => spotwin.hitTestWindowAtPoint(700, 400, { excludePids: [503] });
    for (let i = 0; i < 50; ++i) call();
    // Repeat until a quarter second has passed, to average out the noise.
    let calls = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0n;
    while (elapsed < 250_000_000n) {
      for (let i = 0; i < 20; ++i) call();
      calls += 20;
      elapsed = process.hrtime.bigint() - start;
    }
    results.push({ windows: count, microsecondsPerCall: Number(elapsed) / calls / 1000 });
  }
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
for (const { windows: n, microsecondsPerCall: us } of results) {
  console.log(`${String(n).padStart(5)} windows: ${us.toFixed(1).padStart(8)} µs per call, ` +
    `${(us / n).toFixed(3)} µs per window`);
}
