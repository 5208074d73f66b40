#!/usr/bin/env bash
# Sets up, builds and runs every test: the sanitizer build, the release build and the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
for preset in dev release; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
done
tools/fuzz.sh
