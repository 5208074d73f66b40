'use strict';

// The project's CMake build puts a copy of the native module at build/<config>/spotwin.node
// beside this file: build/Release from the release preset, build/Debug from the dev preset
// (which needs the sanitizer runtimes preloaded into node). The release build is preferred.
const fs = require('node:fs');
const path = require('node:path');

const candidates = ['Release', 'Debug'].map((config) =>
  path.join(__dirname, 'build', config, 'spotwin.node'),
);
const built = candidates.find((file) => fs.existsSync(file));
if (!built) {
  throw new Error(`spotwin: the native module has not been built (looked for ${candidates.join(', ')})`);
}

module.exports = require(built);
