#!/usr/bin/env bash
# Builds Brimlet and drives it through a sample host session, printing what goes each way.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brimlet -j "$(nproc)"
# The stand-ins' desktop (screens, pasteboards) lives in a scratch folder for this run.
PLATFORM_DESKTOP_DIR=$(mktemp -d)
export PLATFORM_DESKTOP_DIR
trap 'rm -rf "$PLATFORM_DESKTOP_DIR"' EXIT
node examples/sample-host.mjs build/release/helper/core/brimlet
