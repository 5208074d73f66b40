// A small host, written as the host application drives Brimlet: start it as a child process,
// write one JSON command per line, read one JSON event per line.
//
//   node examples/sample-host.mjs path/to/brimlet
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { setTimeout as delay } from 'node:timers/promises';

const helperPath = process.argv[2];
if (!helperPath) {
  console.error('usage: node sample-host.mjs path/to/brimlet');
  process.exit(2);
}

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

const closed = new Promise((resolve) => helper.on('exit', (code) => resolve(code)));

await next('ready');
send({ type: 'activate' });
send({
  type: 'updateTasks',
  tasks: [{ id: 't1', title: 'Summarise inbox', status: 'running', progress: 0.4 }],
  currentTaskId: 't1',
});
send({ type: 'show', sessionId: 'session-1', intent: 'type-text' });
send({ type: 'startRecording', sessionId: 'session-1' });
await next('recordingStarted');
await delay(500);
send({ type: 'stopRecording' });
await next('recordingStopped');
send({ type: 'setPhase', phase: 'processing' });
send({ type: 'showResult', kind: 'success', message: 'Inserted 12 words' });
send({ type: 'hide' });
send('not json');  // a broken line is logged and skipped; nothing else is lost
helper.stdin.write('this is not a command\n');
send({ type: 'shutdown' });
const code = await closed;
const audio = ['audioChunk', 'audioLevel'].map((t) => `${counts.get(t) ?? 0} ${t}`).join(', ');
console.log(`brimlet exited with ${code}; received ${audio}`);
