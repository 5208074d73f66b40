// The real helper's overlay touched as a user touches it: pointer lines appended to the
// desktop's input file reach the panel, and the host hears what the user did.
import assert from 'node:assert/strict';
import { appendFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as delay } from 'node:timers/promises';
import { test } from 'node:test';

import { HelperProcess, patience } from './helper-process.mjs';

const options = { timeout: 3 * patience };

// On the desktop's default screen (1512 x 982 points, a 184-point notch) the panel covers the
// top centre: while recording, the stop button sits at the right end of the row under the
// notch, and Orby's island hangs from the top edge, left of centre.
const stopButton = { x: 823, y: 48 };
const island = { x: 740, y: 16 };

// Clicks at `at` every 200 ms until an event of `type` arrives: the overlay may still be
// springing into place when the first click comes.
async function tapUntil(helper, at, type) {
  const arrived = helper.event(type);
  let done = false;
  arrived.then(() => { done = true; }, () => { done = true; });
  while (!done) {
    appendFileSync(join(helper.desktop, 'input-events'), `click ${at.x} ${at.y}\n`);
    await delay(200);
  }
  return arrived;
}

test('a click on the stop button while recording asks the host to stop', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.send({ type: 'show', sessionId: 'S', intent: 'type-text' });
  helper.send({ type: 'startRecording', sessionId: 'S' });
  await helper.event('recordingStarted');
  assert.deepEqual(await tapUntil(helper, stopButton, 'stopRequested'), {
    type: 'stopRequested',
    sessionId: 'S',
  });
  helper.send({ type: 'stopRecording' });
  await helper.event('recordingStopped');
  helper.send({ type: 'shutdown' });
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});

test('a click on the alive island tells the host Orby was tapped', options, async () => {
  const helper = new HelperProcess();
  await helper.event('ready');
  helper.send({ type: 'activate' });
  assert.deepEqual(await tapUntil(helper, island, 'orbyTapped'), { type: 'orbyTapped' });
  helper.send({ type: 'shutdown' });
  assert.deepEqual(await helper.exit(), { code: 0, signal: null });
});

// One screen of 1366 x 768 points at scale 1; then, beside it, one of 1920 x 1080 at scale 2
// whose top edge lines up with the first one's (window-server y 0 is the top of both).
const oneScreen = JSON.stringify({
  mainDisplayId: 1,
  screens: [{ frame: [0, 0, 1366, 768], backingScale: 1, screenNumber: 1 }],
});
const twoScreens = JSON.stringify({
  mainDisplayId: 1,
  screens: [
    { frame: [0, 0, 1366, 768], backingScale: 1, screenNumber: 1 },
    { frame: [1366, -312, 1920, 1080], backingScale: 2, screenNumber: 2 },
  ],
});

// Runs `steps` on a helper that pictures its panel into a folder of its own and has `files` in
// its desktop-state folder, from "ready" to a clean end after "shutdown". A helper whose step
// failed is killed; the folder goes either way.
async function picturedSession(files, steps) {
  const pictures = mkdtempSync(join(tmpdir(), 'brimlet-pictures-'));
  const helper = new HelperProcess({ files, env: { PLATFORM_WINDOW_PICTURES_DIR: pictures } });
  try {
    await helper.event('ready');
    await steps(helper, pictures);
    helper.send({ type: 'shutdown' });
    assert.deepEqual(await helper.exit(), { code: 0, signal: null });
  } finally {
    if (helper.child.exitCode === null) helper.child.kill('SIGKILL');
    rmSync(pictures, { recursive: true, force: true });
  }
}

function userInput(helper, lines) {
  appendFileSync(join(helper.desktop, 'input-events'), lines.map((l) => `${l}\n`).join(''));
}

// Waits until the pictures folder holds a picture of `width` x `height` pixels.
async function pictureOfSize(folder, width, height, within = patience) {
  const seen = new Set();
  for (const deadline = Date.now() + within; Date.now() < deadline; await delay(100)) {
    for (const name of readdirSync(folder).filter((n) => n.endsWith('.png'))) {
      const png = readFileSync(join(folder, name));
      seen.add(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`);
      if (png.readUInt32BE(16) === width && png.readUInt32BE(20) === height) return;
    }
  }
  assert.fail(`no picture of ${width}x${height}; seen: ${[...seen].join(', ')}`);
}

// Waits until a dump in the pictures folder holds every one of `texts`.
async function dumpWith(folder, texts) {
  for (const deadline = Date.now() + patience; Date.now() < deadline; await delay(100)) {
    for (const name of readdirSync(folder).filter((n) => n.endsWith('.txt'))) {
      const dump = readFileSync(join(folder, name), 'utf8');
      if (texts.every((text) => dump.includes(text))) return;
    }
  }
  assert.fail(`no picture's dump holds ${texts.join(', ')}`);
}

// Whether the newest dump in the pictures folder satisfies `match`.
function latestDumpMatches(folder, match) {
  const dumps = readdirSync(folder).filter((n) => n.endsWith('.txt')).sort();
  return dumps.length > 0 && match(readFileSync(join(folder, dumps.at(-1)), 'utf8'));
}

// Activates the overlay with `tasks` and rests the pointer on the island until it expands.
async function expand(helper, pictures, tasks) {
  helper.send({ type: 'activate' });
  helper.send({ type: 'updateTasks', tasks, currentTaskId: tasks[0].id });
  userInput(helper, [`move ${island.x} ${island.y}`]);
  await dumpWith(pictures, ['"Ask Orby"']);
}

test('the running panel follows a display change to the new screen and its size', options, () =>
  picturedSession({ 'screens.json': oneScreen }, async (helper, pictures) => {
    helper.send({ type: 'activate' });
    await pictureOfSize(pictures, 683, 384);  // half the screen each way, at scale 1
    // The pointer goes where the new screen will be, and then the screen is attached. The
    // pointer's line and the screens file are read on threads of their own, so the display
    // change may come first and find the pointer still on the first screen: both are made
    // again (each write of the file is a change of its own) until the panel has followed.
    for (let attempt = 1; ; ++attempt) {
      userInput(helper, ['move 2300 500']);
      writeFileSync(join(helper.desktop, 'screens.json'), twoScreens);
      try {
        await pictureOfSize(pictures, 1920, 1080, attempt < 5 ? 2000 : patience);  // 960 x 540 at 2
        break;
      } catch (error) {
        if (attempt >= 5) throw error;
      }
    }
    // Orby's island now hangs from the top of the second screen, left of its centre.
    assert.deepEqual(await tapUntil(helper, { x: 2309, y: 12 }, 'orbyTapped'), {
      type: 'orbyTapped',
    });
  }));

test('a sideways scroll from outside brings the task chips beyond the second column', options, () =>
  picturedSession({}, async (helper, pictures) => {
    const tasks = [1, 2, 3, 4, 5, 6, 7, 8].map((n) => ({
      id: `t${n}`, title: `Task ${n}`, status: 'running', progress: n / 10,
    }));
    await expand(helper, pictures, tasks);
    // The chips' scroll view shows two columns of two; the first column sits under x 680.
    // Scrolled to its end, it shows the third and fourth: "Task 5" moves left, from beyond
    // the view's right edge (x 477 in the panel) into the first column's place. A scroll that
    // comes while the panel still springs open may miss the view, so it is sent until it lands.
    const scrolledIn = (dump) => {
      const found = /Text \(([\d.]+), [^)]*\) "Task 5"/.exec(dump);
      return found !== null && Number(found[1]) < 300;
    };
    for (let tries = 0; !latestDumpMatches(pictures, scrolledIn); tries++) {
      assert.ok(tries < 20, 'the chips never scrolled');
      userInput(helper, ['scroll 700 110 0 -300']);
      await delay(500);
    }
    assert.deepEqual(await tapUntil(helper, { x: 680, y: 100 }, 'taskTapped'), {
      type: 'taskTapped',
      taskId: 't5',
    });
  }));

const task = { id: 't1', title: 'Summarise inbox', status: 'running', progress: 0.4 };
const pictureFile = (name) =>
  fileURLToPath(new URL(`../../../../docs/pictures/${name}`, import.meta.url));

test('a file and a link dropped from outside on the expanded panel land on its shelf', options, () =>
  picturedSession({}, async (helper, pictures) => {
    await expand(helper, pictures, [task]);
    userInput(helper, [
      `carry file ${pictureFile('expanded.png')}`,
      'drag 756 100',
      'drop 756 100',
      'carry url https://example.com/notes',
      'drag 756 100',
      'drop 756 100',
    ]);
    // Two tiles: the picture's thumbnail with its badge, and the link's globe.
    await dumpWith(pictures, ['Shelf', '"2"', '"PNG"', '"globe"']);
  }));

test('a file carried from outside toward the island opens the shelf to drop it on', options, () =>
  picturedSession({}, async (helper, pictures) => {
    helper.send({ type: 'activate' });
    await dumpWith(pictures, ['AliveIsland']);
    // Picked up far from the notch, the file is dragged up to the island: the drag detector
    // sees the button held in another application with a file on the drag pasteboard.
    userInput(helper, [
      'move 300 600',
      `carry file ${pictureFile('alive.png')}`,
      'drag 500 300',
      'drag 740 30',
    ]);
    await dumpWith(pictures, ['"Drop files here"']);
    userInput(helper, ['drag 756 120', 'drop 756 120']);
    await dumpWith(pictures, ['"Shelf"', '"1"', '"PNG"']);
  }));
