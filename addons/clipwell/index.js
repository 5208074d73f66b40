'use strict';

// The package entry. The CMake build lays the package out in its output folder,
// build/<preset>/addons/clipwell/: this file, package.json and index.d.ts beside the built
// clipwell.node, which is therefore always found at ./clipwell.node. Load the package from
// there (or from wherever that folder is installed), not from the source tree.

let native;
try {
  native = require('./clipwell.node');
} catch (error) {
  if (error.code !== 'MODULE_NOT_FOUND') throw error;
  throw new Error(
    'clipwell: clipwell.node is not beside index.js; build the project with CMake and load ' +
      'the package from build/<preset>/addons/clipwell',
    { cause: error },
  );
}

module.exports = native;
