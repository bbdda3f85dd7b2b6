#!/usr/bin/env bash
# Sets everything up and runs the game: in a window when a display is there, otherwise a sample
# battle in the headless runner.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && ./build/nomansland play --probe 2>/dev/null; then
  exec ./build/nomansland play "$@"
fi
echo "No display found: running the sample battle headless (./build/nomansland battle data/scenarios/sample.json --json)."
exec ./build/nomansland battle data/scenarios/sample.json --json
