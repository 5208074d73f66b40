#!/usr/bin/env bash
# Sets up, builds and runs every test: the fuzzer for a bounded time, then the sanitizer build and
# the release build with all their tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/fuzz.sh
jobs=$(nproc)
for preset in dev release; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
done
