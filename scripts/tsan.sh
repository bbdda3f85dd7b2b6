#!/usr/bin/env bash
# Builds the game under ThreadSanitizer (dir build-tsan/) and runs what runs battles side by side:
# the interleaved and threaded tests, and the runner with several scenarios on threads. Not part
# of CI (a build of its own, and slow); run it after changing what battles share.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-tsan
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNML_BUILD_BENCH=OFF \
  -DNML_WITH_SDL=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
"$dir/nml_tests" --gtest_filter='BattlesSideBySideTest.*:StoredBattlesTest.*:WorldTest.*'
scenarios=(tests/data/battles/sample.json tests/data/battles/forty_a_side.json
  tests/data/battles/tanks_and_mortars.json)
"$dir/nomansland" battle "${scenarios[@]}" --jobs 3 --json >/dev/null
echo "ThreadSanitizer: clean"
