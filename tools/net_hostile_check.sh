#!/usr/bin/env bash
# A headless host (its bot playing) against the hostile client for a while, in two processes on
# loopback. Passes when: neither crashed nor hung; the host's battle went on all the while (no
# false end taken, the battle still running when the hostile client left); the host counted and
# dropped the hostile traffic; and every unit the host made is one its rules allow: of a class
# its player chose (the client's choice the one it made in the lobby, not one forged later), in
# that button's count, no more often than the button recharges.
# With --long the run outlasts a battle: the host is started again after each of its battles and
# the hostile client joins each one; every battle's report is checked the same way, except that a
# battle may end (a side breaks through) rather than go on to the hostile client's leaving.
# Usage: net_hostile_check.sh path/to/nomansland path/to/nml_net_hostile_client [--seconds S]
#        [--seed N] [--out DIR] [--long]   (exit 77: skipped)
set -uo pipefail
bin=$1
hostile=$2
shift 2
seconds=20 seed=1 out="" long=0
while [ $# -gt 0 ]; do
  case $1 in
    --long) long=1; shift; continue ;;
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
if [ "$long" -eq 1 ]; then
  # One host after another until the hostile client's time is up.
  (
    n=0 start=$SECONDS
    while [ $((SECONDS - start)) -lt "$seconds" ] && [ ! -e "$out/done" ]; do
      n=$((n + 1))
      # A host started near the end waits for nobody long: it gives up a minute after the end.
      "$bin" host --port "$port" --headless --player bot --skill 0.5 --seed "$n" \
        --max-seconds $((seconds - (SECONDS - start) + 60)) --json >"$out/host.$n.json" \
        2>"$out/host.$n.err" &
      echo "$!" >"$out/host.pid"
      wait "$!"
      echo "$?" >"$out/host.$n.rc"
    done
  ) &
  hosts_pid=$!
  sleep 0.5
  timeout -k 5 $((seconds + 120)) "$hostile" "127.0.0.1:$port" --seconds "$seconds" --seed "$seed" \
    --rejoin >"$out/hostile.json" 2>"$out/hostile.err"
  hostile_rc=$?
  touch "$out/done"
  for _ in $(seq 1 200); do kill -0 "$hosts_pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$hosts_pid" 2>/dev/null; then
    kill "$hosts_pid" "$(cat "$out/host.pid")"
    fail "the last host hung"
  fi
  [ "$hostile_rc" -eq 0 ] || fail "the hostile client exited with $hostile_rc"
  for rc in "$out"/host.*.rc; do
    [ "$(cat "$rc")" -ge 128 ] && fail "a host crashed ($rc: $(cat "$rc"))"
  done
else
  "$bin" host --port "$port" --headless --player bot --skill 0.5 --seed "$seed" \
    --max-seconds $((seconds + 120)) --json >"$out/host.1.json" 2>"$out/host.1.err" &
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
fi

python3 - "$out" "$seconds" "$long" <<'EOF' || fail "the host's report"
import glob, json, sys
out, seconds, long_run = sys.argv[1], float(sys.argv[2]), sys.argv[3] == "1"
hostile = json.load(open(f"{out}/hostile.json"))
problems = []
def need(ok, what):
    if not ok: problems.append(what)
need(hostile["connectedFrames"] > 0 and hostile["battleFrames"] > 0,
     "the hostile client never reached the battle")
need(hostile["sentTotal"] > 10 * seconds, f"the hostile client sent only {hostile['sentTotal']}")
hosts = []
for path in sorted(glob.glob(f"{out}/host.*.json")):
    try:
        hosts.append(json.load(open(path)))
    except Exception:
        pass  # the last host, still waiting when the time ran out, never reported
need(hosts, "no host reported")
battle_seconds = sum(h.get("battleSeconds", 0) for h in hosts)
# The battles went on while attacked: a hostile client that was never refused a thing would not
# have needed them to.
need(battle_seconds >= (0.7 if long_run else 0.5) * seconds, f"battles lasted {battle_seconds} s")
for host in hosts:
  if not host.get("reachedBattle"):
    continue
  if not long_run:
    # The hostile client's last moments in battle were the host's too: the battle went on.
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
for host in hosts:
  if host.get("reachedBattle"):
    print(f"host: battle {host['battleSeconds']:.1f} s, result {host['result']}, "
          f"{host['requestsRefused']} requests refused, {host['network']['messagesDropped']} "
          f"messages dropped, units made {json.dumps(host['unitsMadeFor'])}")
for p in problems: print("problem:", p)
sys.exit(1 if problems else 0)
EOF
echo "net_hostile_check: passed"
