#!/usr/bin/env bash
# Bot-against-bot networked battles, each two game processes with the seeded relay between them:
# every battle must end on both devices (no crash, no hang) with one device's victory and the
# other's defeat, or stand undecided when the devices' own time limit comes. Prints one line per
# battle and a summary; exit 1 when any battle failed.
# Usage: net_soak.sh path/to/nomansland path/to/nml_net_relay [--battles N] [--jobs J]
#        [--loss P] [--delay S] [--port BASE] [--out DIR] [--max-seconds S]
set -uo pipefail
bin=$1
relay=$2
shift 2
battles=100 jobs=4 loss=0.05 delay=0.1 base=24100 out="" max_seconds=900
while [ $# -gt 0 ]; do
  case $1 in
    --battles) battles=$2 ;;
    --jobs) jobs=$2 ;;
    --loss) loss=$2 ;;
    --delay) delay=$2 ;;
    --port) base=$2 ;;
    --out) out=$2 ;;
    --max-seconds) max_seconds=$2 ;;
    *) echo "net_soak: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
for n in "$battles" "$jobs" "$base" "$max_seconds"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "net_soak: \"$n\" is no whole number" >&2; exit 2; }
done
[ "$jobs" -ge 1 ] || jobs=1
[ $((base + 2 * battles)) -le 65535 ] || { echo "net_soak: ports past 65535" >&2; exit 2; }
command -v python3 >/dev/null || { echo "net_soak: python3 is needed"; exit 77; }
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

# One battle: relay, host, client; its verdict goes to $out/N.line.
battle() {
  local i=$1 hport=$((base + 2 * $1)) rport=$((base + 2 * $1 + 1))
  local dir="$out/$i" started=$SECONDS
  mkdir -p "$dir"
  "$relay" --listen "$rport" --to "127.0.0.1:$hport" --seed "$i" --loss "$loss" --delay "$delay" \
    >"$dir/relay.txt" 2>&1 &
  local relay_pid=$!
  # A device that outlives its own limit by a minute is hung.
  timeout -k 5 $((max_seconds + 60)) "$bin" host --port "$hport" --headless --player bot \
    --skill 0.$((3 + i % 6)) --seed "$i" --max-seconds "$max_seconds" --json \
    >"$dir/host.json" 2>"$dir/host.err" &
  local host_pid=$!
  sleep 0.3
  timeout -k 5 $((max_seconds + 60)) "$bin" join "127.0.0.1:$rport" --headless --player bot \
    --skill 0.$((8 - i % 6)) --seed $((i + 1000)) --max-seconds "$max_seconds" --json \
    >"$dir/client.json" 2>"$dir/client.err" &
  local client_pid=$!
  wait "$host_pid"; local host_rc=$?
  wait "$client_pid"; local client_rc=$?
  kill "$relay_pid" 2>/dev/null; wait "$relay_pid" 2>/dev/null
  python3 - "$dir" "$i" "$host_rc" "$client_rc" $((SECONDS - started)) "$max_seconds" \
    >"$out/$i.line" <<'EOF'
import json, sys
d, i, hrc, crc, wall = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
def load(name):
    try:
        with open(f"{d}/{name}.json") as f:
            return json.load(f)
    except Exception:
        return None
h, c = load("host"), load("client")
why = []
for name, rc in (("host", hrc), ("client", crc)):
    if rc == 124 or rc == 137: why.append(f"{name} hung")
    elif rc >= 128: why.append(f"{name} crashed (signal {rc - 128})")
    elif rc != 0: why.append(f"{name} exit {rc}")
undecided = False
if h is None or c is None:
    why.append("a report is missing")
elif h.get("frames", 0) >= int(sys.argv[6]) * 60 and h.get("result") == "none":
    # Nobody broke through before the devices' own limit: undecided, not a fault.
    undecided = True
    why = [w for w in why if not w.endswith("exit 1")]
else:
    results = {h.get("result"), c.get("result")}
    if results != {"victory", "defeat"}:
        lost = [n for n, r in (("host", h), ("client", c)) if r.get("notices", {}).get("connectionLost")]
        why.append(f"no agreed end: host {h.get('result')}, client {c.get('result')}" +
                   (f", connection lost on {' and '.join(lost)}" if lost else ""))
ok = ("undecided at the limit" if undecided else "ok") if not why else "FAIL " + "; ".join(why)
frames = h.get("frames", 0) if h else 0
seen = h.get("network", {}).get("unitsSeen", 0) if h else 0
bpus = h.get("network", {}).get("bytesPerUnitSecondToClient", 0) if h else 0
lag = (c or {}).get("network", {}).get("clientLagMs", {}).get("p95", 0)
hr = h.get("result") if h else "-"
print(f"battle {i}: {ok} | host {hr} | {frames} frames | {wall} s | units {seen} | "
      f"{bpus:.1f} B/unit-s | client lag p95 {lag:.0f} ms")
EOF
  cat "$out/$i.line"
}

running=0
for i in $(seq 1 "$battles"); do
  battle "$i" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

python3 - "$out" "$battles" "$loss" "$delay" <<'EOF'
import re, statistics, sys
out, n = sys.argv[1], int(sys.argv[2])
lines = []
for i in range(1, n + 1):
    try:
        lines.append(open(f"{out}/{i}.line").read().strip())
    except OSError:
        lines.append(f"battle {i}: FAIL no verdict")
bad = [l for l in lines if ": FAIL" in l]
frames = [int(m.group(1)) for l in lines if (m := re.search(r"\| (\d+) frames", l))]
walls = [int(m.group(1)) for l in lines if (m := re.search(r"\| (\d+) s \|", l))]
hosts = sum(1 for l in lines if "host victory" in l)
undecided = sum(1 for l in lines if "undecided at the limit" in l)
print(f"soak: {n} battles at loss {sys.argv[3]}, delay {sys.argv[4]} s: "
      f"{n - len(bad) - undecided} ended with both devices agreeing on the winner, {undecided} "
      f"undecided at the limit, {len(bad)} failed; host won {hosts}")
if frames:
    print(f"soak: battle length median {statistics.median(frames):.0f} frames "
          f"(min {min(frames)}, max {max(frames)}); wall median {statistics.median(walls):.0f} s")
for l in bad:
    print(l)
sys.exit(1 if bad else 0)
EOF
