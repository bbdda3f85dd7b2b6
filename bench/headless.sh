#!/usr/bin/env bash
# Headless speed and memory of whole battles: headless.sh [BINARY] [SCENARIO...]
# For each scenario: game seconds played, wall and CPU seconds, times real time (game seconds over
# CPU seconds, which a busy machine disturbs less than the wall clock), peak resident memory and the
# memory per soldier created (peak less an empty battle's, over the soldiers). A battle that takes
# less than a second of CPU is played again in the same process (copies) until the clock's
# hundredths no longer decide its speed.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/nomansland}
shift || true
scenarios=("$@")
if [ ${#scenarios[@]} -eq 0 ]; then
  scenarios=(data/scenarios/forty_a_side.json bench/scenarios/five_hundred_a_side.json
    bench/scenarios/four_thousand_a_side.json)
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# An empty field: what the process needs before any soldier exists.
echo '{"seed": 1, "until": 1}' >"$tmp/empty.json"
/usr/bin/time -f "%M" -o "$tmp/empty.mem" "$bin" battle "$tmp/empty.json" --json >/dev/null
base=$(cat "$tmp/empty.mem")
printf "%-24s %7s %7s %7s %8s %9s %13s\n" scenario game_s wall_s cpu_s x_real peak_MiB bytes/soldier
for s in "${scenarios[@]}"; do
  /usr/bin/time -f "%e %U %S %M" -o "$tmp/usage" "$bin" battle "$s" --json >"$tmp/report.json" 2>/dev/null
  read -r wall user sys kb <"$tmp/usage"
  game=$(jq .time "$tmp/report.json")
  made=$(jq .soldiersCreated "$tmp/report.json")
  copies=$(awk -v u="$user" -v sy="$sys" 'BEGIN { c = u + sy; print (c < 1) ? int(1 / (c < 0.01 ? 0.01 : c)) + 1 : 1 }')
  if [ "$copies" -gt 1 ]; then
    # Speed from the copies; the memory and the soldiers of one battle stay those of the first run.
    list=()
    for ((i = 0; i < copies; i++)); do list+=("$s"); done
    /usr/bin/time -f "%e %U %S %M" -o "$tmp/usage" "$bin" battle "${list[@]}" --json \
      >"$tmp/copies.json" 2>/dev/null
    read -r wall user sys _ <"$tmp/usage"
    game=$(jq 'map(.time) | add' "$tmp/copies.json")
  fi
  awk -v n="$(basename "$s" .json)" -v g="$game" -v w="$wall" -v u="$user" -v sy="$sys" \
    -v kb="$kb" -v base="$base" -v made="$made" 'BEGIN {
      c = u + sy; if (c < 0.01) c = 0.01; per = made > 0 ? (kb - base) * 1024 / made : 0;
      printf "%-24s %7.1f %7.2f %7.2f %8.1f %9.1f %13.0f\n", n, g, w, c, g / c, kb / 1024, per }'
done
