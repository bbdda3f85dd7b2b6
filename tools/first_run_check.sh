#!/usr/bin/env bash
# Runs scripts/setup.sh as a first run would, against stand-in package tools: one line per step on
# the terminal, the package manager's many lines in the log, and the log's path when a step fails.
# Usage: first_run_check.sh   (from anywhere; touches no real package)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# dpkg-query: nothing is installed, unless INSTALLED is set.
cat >"$work/bin/dpkg-query" <<'SHIM'
#!/usr/bin/env bash
[ -n "${INSTALLED:-}" ] && printf 'install ok installed'
exit 0
SHIM
# apt-get: talks a lot, fails when APT_FAILS is set.
cat >"$work/bin/apt-get" <<'SHIM'
#!/usr/bin/env bash
for i in $(seq 1 300); do echo "Get:$i http://deb.example/ package-$i [1 kB]"; done
if [ -n "${APT_FAILS:-}" ] && [ "$1" = install ]; then echo "E: Unable to locate package"; exit 100; fi
exit 0
SHIM
# id -u: root unless NOT_ROOT is set.
cat >"$work/bin/id" <<'SHIM'
#!/usr/bin/env bash
if [ -n "${NOT_ROOT:-}" ]; then echo 1000; else echo 0; fi
SHIM
chmod +x "$work/bin/"*
count=$(sed -n '/^packages=(/,/)/p' "$repo/scripts/setup.sh" | tr -s ' ()' '\n' | grep -vc -e '^packages=$' -e '^$')

fail() { echo "FAIL: $*"; exit 1; }
run() {  # run NAME [VAR=value...]: setup.sh's status, stdout and stderr into $work/NAME.*
  local name=$1
  shift
  local status=0
  env PATH="$work/bin:$PATH" NML_LOG="$work/$name.log" "$@" bash "$repo/scripts/setup.sh" \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  echo "$status" >"$work/$name.status"
}

run fresh
[ "$(cat "$work/fresh.status")" = 0 ] || fail "a fresh install failed: $(cat "$work/fresh.err")"
[ "$(cat "$work/fresh.out")" = "installing $count packages…" ] ||
  fail "a fresh install should say one line, said: $(cat "$work/fresh.out")"
[ ! -s "$work/fresh.err" ] || fail "a fresh install wrote to stderr: $(cat "$work/fresh.err")"
[ "$(grep -c '^Get:' "$work/fresh.log")" = 600 ] || fail "the package manager's words are not all in the log"

run broken APT_FAILS=1
[ "$(cat "$work/broken.status")" = 1 ] || fail "a failed install should exit 1"
grep -q "failed: installing $count packages (exit status 100); the full output is in $work/broken.log" \
  "$work/broken.err" || fail "a failed install should name the log: $(cat "$work/broken.err")"
grep -q "Unable to locate package" "$work/broken.err" || fail "a failed install should show why"

run user NOT_ROOT=1
[ "$(cat "$work/user.status")" = 1 ] || fail "without root it should stop"
grep -q "sudo apt-get install -y cmake" "$work/user.out" || fail "without root it should say the command"

run ready INSTALLED=1
[ "$(cat "$work/ready.status")" = 0 ] || fail "with everything installed it should succeed"
[ ! -s "$work/ready.out" ] && [ ! -s "$work/ready.err" ] || fail "with everything installed it should be quiet"
echo "1 passed, 0 failed"
