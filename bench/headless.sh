#!/usr/bin/env bash
# Headless speed and memory of whole battles: headless.sh [BINARY] [SCENARIO...]
# For each scenario: game seconds played, wall seconds, times real time, peak resident memory and
# the memory per soldier created (peak less an empty battle's, over the soldiers).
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
printf "%-28s %8s %8s %9s %9s %12s\n" scenario game_s wall_s x_real peak_MiB bytes/soldier
for s in "${scenarios[@]}"; do
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$tmp/mem" "$bin" battle "$s" --json >"$tmp/report.json"
  end=$(date +%s.%N)
  game=$(jq .time "$tmp/report.json")
  made=$(jq .soldiersCreated "$tmp/report.json")
  kb=$(cat "$tmp/mem")
  awk -v n="$(basename "$s" .json)" -v g="$game" -v a="$start" -v b="$end" -v kb="$kb" \
    -v base="$base" -v made="$made" 'BEGIN {
      w = b - a; per = made > 0 ? (kb - base) * 1024 / made : 0;
      printf "%-28s %8.1f %8.2f %9.1f %9.1f %12.0f\n", n, g, w, g / w, kb / 1024, per }'
done
