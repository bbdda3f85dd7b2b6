#!/usr/bin/env bash
# A headless host (its bot playing) against the hostile client for a while, in two processes on
# loopback. Passes when: neither crashed nor hung; the host's battle went on all the while (no
# false end taken, the battle still running when the hostile client left); the host counted and
# dropped the hostile traffic; and every unit the host made is one its rules allow: of a class
# its player chose (the client's choice the one it made in the lobby, not one forged later), in
# that button's count, no more often than the button recharges.
# Usage: net_hostile_check.sh path/to/nomansland path/to/nml_net_hostile_client [--seconds S]
#        [--seed N] [--out DIR]   (exit 77: skipped)
set -uo pipefail
bin=$1
hostile=$2
shift 2
seconds=20 seed=1 out=""
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2 ;;
    --seed) seed=$2 ;;
    --out) out=$2 ;;
    *) echo "net_hostile_check: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
command -v python3 >/dev/null || { echo "skipped: python3 is needed"; exit 77; }
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
fail() { echo "FAIL: $*"; for f in "$out"/*.err; do echo "--- $f"; tail -n 20 "$f"; done; exit 1; }

port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$bin" host --port "$port" --headless --player bot --skill 0.5 --seed "$seed" \
  --max-seconds $((seconds + 120)) --json >"$out/host.json" 2>"$out/host.err" &
host_pid=$!
sleep 0.5
timeout -k 5 $((seconds + 90)) "$hostile" "127.0.0.1:$port" --seconds "$seconds" --seed "$seed" \
  >"$out/hostile.json" 2>"$out/hostile.err"
hostile_rc=$?
[ "$hostile_rc" -eq 124 ] && fail "the hostile client hung"
[ "$hostile_rc" -ge 128 ] && fail "the hostile client crashed (signal $((hostile_rc - 128)))"
[ "$hostile_rc" -ne 0 ] && fail "the hostile client exited with $hostile_rc"
# The host sees its partner go and leaves its battle for the selection screen at once.
for _ in $(seq 1 60); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$host_pid" 2>/dev/null; then
  kill -9 "$host_pid"
  fail "the host hung: still running 30 s after the hostile client left"
fi
wait "$host_pid"
host_rc=$?
[ "$host_rc" -ge 128 ] && fail "the host crashed (signal $((host_rc - 128)))"

python3 - "$out" "$seconds" <<'EOF' || fail "the host's report"
import json, math, sys
out, seconds = sys.argv[1], float(sys.argv[2])
host = json.load(open(f"{out}/host.json"))
hostile = json.load(open(f"{out}/hostile.json"))
problems = []
def need(ok, what):
    if not ok: problems.append(what)
need(hostile["connectedFrames"] > 0 and hostile["battleFrames"] > 0,
     "the hostile client never reached the battle")
need(hostile["sentTotal"] > 10 * seconds, f"the hostile client sent only {hostile['sentTotal']}")
need(host["reachedBattle"], "the host never began its battle")
# The hostile client's last moments in battle were the host's too: the battle went on.
need(host["battleSeconds"] >= 0.5 * seconds, f"the host's battle lasted {host['battleSeconds']} s")
need(host["result"] == "none", f"the host's battle ended ({host['result']}) under attack")
need(host["requestsRefused"] > 0, "the host refused no request")
need(host["network"]["messagesDropped"] > 0, "the host dropped no message")
# The client's units are judged by the choice its device made in the lobby (the default two).
client_buttons = sorted(b["button"] for b in host["buttons"]["client"])
need(client_buttons == ["CreateMachinegunnerOn", "CreateRiflemenOn"],
     f"the host judges the client by {client_buttons}, not its lobby choice")
slack = 1.0  # a request may come this much before the host's recharge ends
for who in ("host", "client"):
    buttons = {b["button"]: b for b in host["buttons"][who]}
    made = host["unitsMadeFor"][who]
    ordinary = 0
    shortest = min([b["loadingTime"] for b in buttons.values() if b["ordinary"]] or [1e9])
    for name, n in made.items():
        b = buttons.get(name)
        if b is None:
            problems.append(f"{n} units of {name} made for the {who}, who has no such button")
            continue
        if n % b["count"]:
            problems.append(f"{n} units of {name} for the {who}: not whole presses of {b['count']}")
        presses = n // b["count"]
        if b["ordinary"]:
            ordinary += presses
        elif presses > 1 + host["battleSeconds"] / max(b["loadingTime"] - slack, 0.1):
            problems.append(f"{presses} presses of {name} in {host['battleSeconds']} s")
    if ordinary > 1 + host["battleSeconds"] / max(shortest - slack, 0.1):
        problems.append(f"{ordinary} ordinary presses for the {who} in {host['battleSeconds']} s")
print(f"hostile client: {hostile['sentTotal']} hostile messages and requests in "
      f"{hostile['connectedFrames']} frames ({hostile['battleFrames']} in battle)")
print(f"host: battle {host['battleSeconds']:.1f} s, result {host['result']}, "
      f"{host['requestsRefused']} requests refused, {host['network']['messagesDropped']} "
      f"messages dropped, units made {json.dumps(host['unitsMadeFor'])}")
for p in problems: print("problem:", p)
sys.exit(1 if problems else 0)
EOF
echo "net_hostile_check: passed"
