'use strict';

// Shared by the addon's tests: the built package, a fresh desktop-state folder per test (the
// stand-in pasteboard lives there, never in the user's), and the pasteboard tool that reads
// and sets the pasteboard from outside the addon.

const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const packageDir = process.env.CLIPWELL_PACKAGE_DIR;
const pasteboardTool = process.env.PASTEBOARD_TOOL;
if (!packageDir || !pasteboardTool) {
  throw new Error('run the tests through ctest: CLIPWELL_PACKAGE_DIR and PASTEBOARD_TOOL are unset');
}
const modulePath = path.join(packageDir, 'clipwell.node');

const folders = [];
process.on('exit', () => {
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
});

function tempFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  folders.push(folder);
  return folder;
}

// Points the desktop-state folder of this process, and of the children it starts, at a new
// empty folder; returns it.
function freshDesktop() {
  const folder = tempFolder('clipwell-desktop-');
  process.env.PLATFORM_DESKTOP_DIR = folder;
  return folder;
}

// {changeCount, items: [[[type, value], ...], ...]} as the pasteboard holds it.
function dumpPasteboard() {
  return JSON.parse(execFileSync(pasteboardTool, ['dump'], { encoding: 'utf8' }));
}

// Clears the pasteboard and writes `items`, each a list of [type, value] pairs.
function writePasteboard(items) {
  execFileSync(pasteboardTool, ['write', JSON.stringify(items)]);
}

// Runs `source` in a new node process with `env` added; returns {status, signal, stdout, stderr}.
function runNode(source, env = {}) {
  return spawnSync(process.execPath, ['-e', source], {
    encoding: 'utf8',
    env: { ...process.env, ...env },
  });
}

// Whether `error` is an Error (not a subclass) with exactly this code and message.
function isNativeError(error, code, message) {
  return (
    error instanceof Error &&
    Object.getPrototypeOf(error) === Error.prototype &&
    error.code === code &&
    error.message === message
  );
}

// No test file ever reaches the user's pasteboard, even one that never asks for a fresh one.
freshDesktop();

module.exports = {
  packageDir,
  modulePath,
  pasteboardTool,
  tempFolder,
  freshDesktop,
  dumpPasteboard,
  writePasteboard,
  runNode,
  isNativeError,
};
