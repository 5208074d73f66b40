// The now-playing adapter is a child of the helper: however the helper ends, the adapter and
// whatever it started end too, also when they ignore the request to terminate, so that the
// host's pipes end with the helper.
import assert from 'node:assert/strict';
import {
  copyFileSync,
  cpSync,
  linkSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { dirname, join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { brimletPath, HelperProcess, patience } from './helper-process.mjs';

const options = { timeout: 3 * patience };

// A copy of the program's bundle whose stand-in adapter plays `steps`, so that no other test
// sees this scenario.
function bundleWithScenario(steps) {
  const from = dirname(brimletPath);
  const bundle = mkdtempSync(join(from, 'e2e-bundle-'));
  const program = join(bundle, 'brimlet');
  try {
    linkSync(brimletPath, program);
  } catch {
    copyFileSync(brimletPath, program);
  }
  cpSync(join(from, 'Resources'), join(bundle, 'Resources'), { recursive: true });
  const framework = join(bundle, 'Frameworks', 'MediaRemoteAdapter.framework');
  cpSync(join(from, 'Frameworks'), join(bundle, 'Frameworks'), { recursive: true });
  writeFileSync(join(framework, 'scenario'), steps.map((s) => `${s}\n`).join(''));
  writeFileSync(join(framework, 'invocations'), '');
  return { bundle, program, invocations: join(framework, 'invocations') };
}

// The processes of the group `group` that still run.
function groupMembers(group) {
  const members = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const [state, , processGroup] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(processGroup) === group && state !== 'Z') members.push(Number(entry));
  }
  return members;
}

async function eventually(condition) {
  const deadline = performance.now() + patience;
  while (!condition() && performance.now() < deadline) await sleep(20);
  return condition();
}

const ways = {
  shutdown: (helper) => helper.send({ type: 'shutdown' }),
  'end of input': (helper) => helper.endInput(),
  // Hosts end their children by signals too (Node's `kill()` sends SIGTERM).
  SIGTERM: (helper) => helper.child.kill('SIGTERM'),
  SIGINT: (helper) => helper.child.kill('SIGINT'),
  SIGHUP: (helper) => helper.child.kill('SIGHUP'),
};

for (const [way, end] of Object.entries(ways)) {
  test(`${way} ends an adapter that ignores termination, and what it started`, options, async () => {
    const { bundle, program, invocations } = bundleWithScenario([
      'ignore-term',
      'spawn-holder',
      'hold',
    ]);
    const helper = new HelperProcess({ command: program });
    await helper.event('ready');
    helper.send({ type: 'activate' });
    let adapter = 0;
    const bothRun = await eventually(() => {
      adapter = Number(readFileSync(invocations, 'utf8').split('\t')[0]);
      return adapter > 0 && groupMembers(adapter).length === 2;
    });
    assert.ok(bothRun, 'the adapter and its holder run');
    end(helper);
    // Both pipes end once the helper and every process holding them have ended.
    assert.deepEqual(await helper.exit(), { code: 0, signal: null });
    assert.deepEqual(helper.events().at(-1), { type: 'closed' });
    assert.deepEqual(groupMembers(adapter), []);
    rmSync(bundle, { recursive: true, force: true });
  });
}
