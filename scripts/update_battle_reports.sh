#!/usr/bin/env bash
# Renews the stored reports and event streams of tests/data/battles from the release build, after
# a deliberate change of the battle's rules. Check the differences before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
runner=build/nomansland
[ -x "$runner" ] || { echo "build the release flavour first: scripts/build.sh release" >&2; exit 1; }
for scenario in tests/data/battles/*.json; do
  case "$scenario" in *.report.json) continue ;; esac
  base=${scenario%.json}
  "$runner" battle "$scenario" --json --events "$base.events.jsonl" > "$base.report.json"
  echo "renewed $base"
done
