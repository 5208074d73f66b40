'use strict';

// The diagnostics switch is read from the environment once per process, so each case runs in
// a child process of its own.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { modulePath, freshDesktop, win, screen } = require('./support');

const SWITCH = 'VELLORA_DESKTOP_ATTACH_NATIVE_DEBUG';

// Runs `body` (the source of a function of the loaded module) in a child; resolves to its
// standard error and the value the body returned.
function runChild(desktop, switchValue, body) {
  const env = { ...process.env, PLATFORM_DESKTOP_DIR: desktop.dir, SPOTWIN_CHILD_MODULE: modulePath };
  delete env[SWITCH];
  if (switchValue !== undefined) env[SWITCH] = switchValue;
  const script = `const m = require(process.env.SPOTWIN_CHILD_MODULE);
    process.stdout.write(JSON.stringify((${body})(m)) ?? 'null');`;
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, ['-e', script], { env });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (d) => (stdout += d));
    child.stderr.on('data', (d) => (stderr += d));
    child.on('error', reject);
    child.on('close', (code) => {
      if (code !== 0) reject(new Error(`child exited with ${code}: ${stderr}`));
      else resolve({ stderr, result: JSON.parse(stdout) });
    });
  });
}

const lines = (stderr) => stderr.split('\n').filter((l) => l !== '');

test('a value starting with 1, T, t, Y or y turns the switch on; others leave it off', async (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1000, 1000], { number: 1, bounds: [0, 0, 1000, 1000] })]);
  desktop.windows([win({ number: 42, pid: 1, bounds: [0, 0, 100, 100] })]);
  const cases = [
    ['1', true], ['T', true], ['t', true], ['Y', true], ['y', true], ['yes', true],
    [undefined, false], ['', false], ['n', false], ['0', false], ['false', false], [' y', false],
  ];
  const runs = await Promise.all(cases.map(([value]) =>
    runChild(desktop, value, `(m) => [m.getWindowBounds('mac:42'), m.getWindowBounds('mac:42')]`)));
  const bounds = '[spotwin] GetWindowBounds windowId=mac:42 pid=0 layer=0 alpha=1.000 excluded=0 ' +
    'dip=(0.00,0.00) hitPx=(0.00,0.00) rawBounds=(0.00,0.00,100.00,100.00) ' +
    'convBounds=(0.00,900.00,100.00,100.00) scale=1.00';
  cases.forEach(([value, on], i) => {
    const expected = on ? ['[spotwin] debug enabled', bounds, bounds] : [];
    assert.deepEqual(lines(runs[i].stderr), expected, `${SWITCH}=${JSON.stringify(value)}`);
  });
});

test('with the switch on every function but the dump writes its lines', async (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1000, 500], { number: 1, backingScale: 2, bounds: [0, 0, 2000, 1000] })]);
  const far = (number) => win({ number, pid: 12, bounds: [1500, 800, 100, 100] });
  desktop.windows([
    win({ number: 1, pid: 11, layer: 25, bounds: [100, 100, 400, 400] }),
    win({ number: 2, pid: 12, bounds: [500, 500, 200, 200] }),
    ...[3, 4, 5, 6, 7, 8, 9].map(far),
    win({ number: 10, pid: 13, alpha: 0.5, bounds: [0, 0, 600, 600] }),
    far(11),
  ]);
  const { stderr, result } = await runChild(desktop, 'y', `(m) => [
    m.debugHitTestWindowAtPoint(100, 400),
    'debug' in m.hitTestWindowAtPoint(100, 400, { debug: false }),
    m.getWindowBounds('mac:10'),
    m.getWindowOccluders('mac:10'),
  ].slice(1)`);
  assert.deepEqual(result, [true, { x: 0, y: 200, width: 300, height: 300 },
    [{ x: 250, y: 200, width: 50, height: 50 }]]);
  const window = (tag, id, pid, layer, alpha, raw, conv, dip = '100.00,400.00', hit = '200.00,200.00') =>
    `[spotwin] ${tag} windowId=${id} pid=${pid} layer=${layer} alpha=${alpha} excluded=0 ` +
    `dip=(${dip}) hitPx=(${hit}) rawBounds=(${raw}) convBounds=(${conv}) scale=2.00`;
  const farScan = (n) => window('HitScan', `mac:${n}`, 12, 0, '1.000', '1500.00,800.00,100.00,100.00',
    '750.00,50.00,50.00,50.00');
  const w1 = ['mac:1', 11, 25, '1.000', '100.00,100.00,400.00,400.00', '50.00,250.00,200.00,200.00'];
  const w10 = ['mac:10', 13, 0, '0.500', '0.00,0.00,600.00,600.00', '0.00,200.00,300.00,300.00'];
  assert.deepEqual(lines(stderr), [
    '[spotwin] debug enabled',
    '[spotwin] HitTest dip=(100.00,400.00) hitPx=(200.00,200.00)',
    '[spotwin] displays=1',
    '[spotwin] display[0] frameTopLeft=(0.00,0.00,1000.00,500.00) ' +
      'frameBottomLeft=(0.00,0.00,1000.00,500.00) boundsPx=(0.00,0.00,2000.00,1000.00) ' +
      'scale=2.00 backingScale=2.00 boundsScale=2.00 originTopY=500.00',
    window('HitScanNear', ...w1),
    window('HitCandidate', ...w1),
    window('HitScan', 'mac:2', 12, 0, '1.000', '500.00,500.00,200.00,200.00', '250.00,150.00,100.00,100.00'),
    ...[3, 4, 5, 6, 7, 8].map(farScan),
    // The eighth scan line has been written: far windows no longer are, near ones still are.
    window('HitScanNear', ...w10),
    window('HitCandidate', ...w10),
    window('HitChosen', 'mac:10', 13, 0, '1.000', w10[4], w10[5]),
    window('GetWindowBounds', 'mac:10', 0, 0, '1.000', w10[4], w10[5], '0.00,0.00', '0.00,0.00'),
    window('GetOccluder', 'mac:10', 0, 0, '1.000', '500.00,500.00,100.00,100.00',
      '250.00,200.00,50.00,50.00', '0.00,0.00', '0.00,0.00'),
  ]);
});

test('options.debug alone writes one pulse line per half second and nothing else', async (t) => {
  const desktop = freshDesktop(t);
  desktop.screens([screen([0, 0, 1000, 1000], { number: 1, bounds: [0, 0, 1000, 1000] })]);
  desktop.windows([win({ number: 42, pid: 1, bounds: [0, 0, 100, 100] })]);
  const { stderr, result } = await runChild(desktop, undefined, `(m) => {
    const start = performance.now();
    const hits = [m.hitTestWindowAtPoint(10, 990, { debug: true }),
                  m.hitTestWindowAtPoint(20, 980, { debug: true })];
    m.getWindowBounds('mac:42');
    return { withRecord: hits.every((h) => 'debug' in h), elapsed: performance.now() - start };
  }`);
  assert.equal(result.withRecord, true);
  const first = '[spotwin] HitTest dip=(10.00,990.00) hitPx=(10.00,10.00)';
  if (result.elapsed < 500) {
    assert.deepEqual(lines(stderr), [first]);
  } else {
    // The calls took longer than the pulse interval, so the second may pulse too.
    assert.equal(lines(stderr)[0], first);
    t.diagnostic(`the calls took ${result.elapsed} ms`);
  }
});
