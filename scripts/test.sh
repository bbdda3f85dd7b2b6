#!/usr/bin/env bash
# Sets everything up, builds the game under AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test and fuzzes the input decoders briefly. One line per step and the tests' summary; the
# rest goes to build-logs/test.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
scripts/setup.sh
step "building under the sanitizers…" scripts/build.sh sanitize
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "running the tests…" ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" --timeout 600
summary=$(step_show 'tests passed|Total Test time')
step "fuzzing the scenario parser and the settings loader…" scripts/fuzz.sh --runs 20000
step_show '^fuzz'
# The tests' own closing lines come last, where CI reads them.
echo "$summary"
