'use strict';

// Times writeFiles + readFiles of 1,000 paths against a pasteboard in a temporary
// desktop-state folder.
//   node addons/clipwell/bench/round_trip.bench.js build/release/addons/clipwell [rounds]

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const packageDir = path.resolve(process.argv[2] ?? 'build/release/addons/clipwell');
const rounds = Number(process.argv[3] ?? 200);

const desktop = fs.mkdtempSync(path.join(os.tmpdir(), 'clipwell-bench-'));
process.env.PLATFORM_DESKTOP_DIR = desktop;
const { readFiles, writeFiles } = require(packageDir);

const paths = Array.from({ length: 1000 }, (_, i) => `/Users/someone/Projects/bench/file ${i} #${i}.txt`);

function roundTrip() {
  writeFiles('cut', paths);
  return readFiles();
}

try {
  assert.deepEqual(roundTrip(), { op: 'cut', absPaths: paths });
  for (let i = 0; i < 20; ++i) roundTrip(); // warm-up

  const times = [];
  for (let i = 0; i < rounds; ++i) {
    const start = process.hrtime.bigint();
    roundTrip();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  const mean = times.reduce((sum, t) => sum + t, 0) / times.length;
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(
    `clipwell round trip of ${paths.length} paths over ${rounds} rounds: ` +
      `median ${at(0.5).toFixed(2)} ms, mean ${mean.toFixed(2)} ms, ` +
      `p95 ${at(0.95).toFixed(2)} ms, min ${times[0].toFixed(2)} ms`,
  );
} finally {
  fs.rmSync(desktop, { recursive: true, force: true });
}
