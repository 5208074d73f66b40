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
# What the panel shows each time it settles, as numbered PNG pictures with their view dumps.
PLATFORM_WINDOW_PICTURES_DIR="$PWD/build/sample-pictures"
export PLATFORM_WINDOW_PICTURES_DIR
rm -rf "$PLATFORM_WINDOW_PICTURES_DIR" && mkdir -p "$PLATFORM_WINDOW_PICTURES_DIR"
node examples/sample-host.mjs build/release/helper/core/brimlet
pictures=$(find "$PLATFORM_WINDOW_PICTURES_DIR" -name "*.png" | wc -l)
echo "pictures of the panel ($pictures): $PLATFORM_WINDOW_PICTURES_DIR"
