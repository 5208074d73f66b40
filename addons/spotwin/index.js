'use strict';

// The package entry. The CMake build lays the package out in its output folder,
// build/<preset>/addons/spotwin/: this file, package.json and index.d.ts beside the built
// spotwin.node, which is therefore always found at ./spotwin.node. Load the package from there
// (or from wherever that folder is installed), not from the source tree.

let native;
try {
  native = require('./spotwin.node');
} catch (error) {
  if (error.code !== 'MODULE_NOT_FOUND') throw error;
  throw new Error(
    'spotwin: spotwin.node is not beside index.js; build the project with CMake and load ' +
      'the package from build/<preset>/addons/spotwin',
    { cause: error },
  );
}

module.exports = native;
