// A small host, written as the host application drives Brimlet: start it as a child process,
// write one JSON command per line, read one JSON event per line.
//
//   node examples/sample-host.mjs path/to/brimlet
//
// It also plays the user: pointer lines appended to the desktop's input file move the pointer,
// click and drop things on the panel, as the window server takes them from other processes; and
// before Brimlet starts, it writes the user's calendar (an iCalendar file in the desktop's
// calendar folder) and the answer "granted" to the calendar access request.
import { spawn } from 'node:child_process';
import { appendFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { setTimeout as delay } from 'node:timers/promises';

const helperPath = process.argv[2];
if (!helperPath) {
  console.error('usage: node sample-host.mjs path/to/brimlet');
  process.exit(2);
}

const desktop =
  process.env.PLATFORM_DESKTOP_DIR ?? join(process.env.XDG_RUNTIME_DIR ?? '/tmp', 'platform-desktop');

// Today's calendar: an all-day event of today's local date, a daily meeting and a daily call
// in New York time, so that the expanded panel's "Today" list shows them whatever the date.
function writeCalendar() {
  const now = new Date();
  const day = (d) =>
    `${d.getFullYear()}${String(d.getMonth() + 1).padStart(2, '0')}${String(d.getDate()).padStart(2, '0')}`;
  const tomorrow = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
  const lines = [
    'BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Brimlet//Sample host//EN',
    'NAME:Sample', 'COLOR:#FF9F0A',
    'BEGIN:VEVENT', 'UID:sample-day', 'DTSTAMP:20260101T000000Z', 'SUMMARY:Sample session day',
    `DTSTART;VALUE=DATE:${day(now)}`, `DTEND;VALUE=DATE:${day(tomorrow)}`, 'END:VEVENT',
    'BEGIN:VEVENT', 'UID:stand-up', 'DTSTAMP:20260101T000000Z', 'SUMMARY:Stand-up',
    'DTSTART:20260101T093000', 'DURATION:PT15M', 'RRULE:FREQ=DAILY', 'END:VEVENT',
    'BEGIN:VEVENT', 'UID:new-york', 'DTSTAMP:20260101T000000Z', 'SUMMARY:Call with New York',
    'DTSTART;TZID=America/New_York:20260101T090000', 'DURATION:PT30M', 'RRULE:FREQ=DAILY',
    'END:VEVENT',
    'END:VCALENDAR',
  ];
  const calendars = join(desktop, 'calendars');
  mkdirSync(calendars, { recursive: true });
  writeFileSync(join(calendars, 'sample.ics'), `${lines.join('\r\n')}\r\n`);
  writeFileSync(join(calendars, 'access'), 'granted\n');
}

writeCalendar();

const helper = spawn(helperPath, [], { stdio: ['pipe', 'pipe', 'pipe'] });
const waiters = [];
const counts = new Map();

function describe(event) {
  const shown = { ...event };
  if (typeof shown.chunk === 'string') shown.chunk = `<${shown.chunk.length} base64 chars>`;
  if (typeof shown.level === 'number') shown.level = Number(shown.level.toFixed(3));
  return JSON.stringify(shown);
}

createInterface({ input: helper.stdout }).on('line', (line) => {
  const event = JSON.parse(line);
  counts.set(event.type, (counts.get(event.type) ?? 0) + 1);
  // Audio streams many events; show the first few of each kind.
  const isAudio = event.type === 'audioChunk' || event.type === 'audioLevel';
  if (!isAudio || counts.get(event.type) <= 3) console.log(`<- ${describe(event)}`);
  for (const w of waiters.splice(0)) {
    if (w.type === event.type) w.resolve(event);
    else waiters.push(w);
  }
});
createInterface({ input: helper.stderr }).on('line', (line) => console.log(`   (stderr) ${line}`));

function next(type) {
  return new Promise((resolve) => waiters.push({ type, resolve }));
}

function send(command) {
  console.log(`-> ${JSON.stringify(command)}`);
  helper.stdin.write(`${JSON.stringify(command)}\n`);
}

// The user's pointer, in the window server's space (points from the top left of the screen).
function pointer(line) {
  console.log(`   (user) ${line}`);
  appendFileSync(join(desktop, 'input-events'), `${line}\n`);
}

// On the desktop's default screen (1512 x 982 points, a 184-point notch) the panel covers the
// top centre: Orby's island hangs from the top edge, left of centre, and while recording the
// stop button sits at the right end of the row under the notch.
const island = { x: 740, y: 16 };
const stopButton = { x: 823, y: 48 };
// The expanded panel's body, where a drop lands on its shelf.
const expandedBody = { x: 756, y: 100 };
// A picture to drop, as a file manager would drag it.
const picture = fileURLToPath(new URL('../docs/pictures/expanded.png', import.meta.url));

// Another application's drag of `what` ("file PATH", "url URL" or "text TEXT"), carried from
// where the pointer is onto `at` and dropped there.
function dropFromOutside(what, at) {
  pointer(`carry ${what}`);
  pointer(`drag ${at.x} ${at.y}`);
  pointer(`drop ${at.x} ${at.y}`);
}

// Clicks every 200 ms until the host hears `type`: the overlay may still be springing into
// place when the first click comes.
async function tapUntil(at, type) {
  let heard = false;
  const arrived = next(type).then((event) => {
    heard = true;
    return event;
  });
  pointer(`move ${at.x} ${at.y}`);
  while (!heard) {
    pointer(`click ${at.x} ${at.y}`);
    await delay(200);
  }
  return arrived;
}

const closed = new Promise((resolve) => helper.on('exit', (code) => resolve(code)));

await next('ready');
send({ type: 'activate' });
await delay(3500);  // the alive island; the hello runs once along the notch
await tapUntil(island, 'orbyTapped');
send({
  type: 'updateTasks',
  tasks: [{ id: 't1', title: 'Summarise inbox', status: 'running', progress: 0.4 }],
  currentTaskId: 't1',
});
send({ type: 'show', sessionId: 'session-1', intent: 'type-text' });
await delay(800);
send({ type: 'startRecording', sessionId: 'session-1' });
await next('recordingStarted');
await delay(800);
await tapUntil(stopButton, 'stopRequested');  // the capture goes on until the host stops it
send({ type: 'stopRecording' });
await next('recordingStopped');
send({ type: 'setPhase', phase: 'processing' });
await delay(800);
send({ type: 'showResult', kind: 'success', message: 'Inserted 12 words' });
await delay(2500);  // Orby turns happy 1.5 s into a result
send({ type: 'hide' });  // back to the alive island: the overlay is still activated
await delay(800);
pointer(`move ${island.x} ${island.y}`);  // resting on the island expands the panel
await delay(1500);
// A picture and a link dropped on the expanded panel open its shelf with their tiles.
dropFromOutside(`file ${picture}`, expandedBody);
dropFromOutside('url https://example.com/notes', expandedBody);
await delay(1500);
pointer(`move ${island.x} 700`);  // leaving it collapses the panel again
await delay(800);
send({ type: 'deactivate' });
await delay(800);
send('not json');  // a broken line is logged and skipped; nothing else is lost
helper.stdin.write('this is not a command\n');
send({ type: 'shutdown' });
const code = await closed;
const audio = ['audioChunk', 'audioLevel'].map((t) => `${counts.get(t) ?? 0} ${t}`).join(', ');
console.log(`brimlet exited with ${code}; received ${audio}`);
