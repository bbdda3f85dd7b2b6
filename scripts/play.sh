#!/usr/bin/env bash
# Sets everything up and runs the game: in a window when a display is there, otherwise a sample
# battle in the headless runner. One line per step; the installer's and compiler's words go to
# build-logs/play.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
scripts/setup.sh
step "building…" scripts/build.sh release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ] &&
   ./build/nomansland play --probe 2>>"$NML_LOG"; then
  echo "starting…"
  exec ./build/nomansland play "$@"
fi
echo "No display to open a window on: running the sample battle headless (./build/nomansland battle data/scenarios/sample.json --json)."
exec ./build/nomansland battle data/scenarios/sample.json --json
