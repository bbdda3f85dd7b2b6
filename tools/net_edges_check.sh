#!/usr/bin/env bash
# The connection's edges in two game processes on loopback, side by side:
# - the relay between a host and a client stopped mid-battle: both devices leave the battle for the
#   selection screen with the connection-lost notice, within the link's timeout;
# - a join with no host there: the cannot-find-server notice comes after five seconds, not before;
# - a client that names another protocol version: the host refuses it with the reason, that client
#   shows a notice, and the host goes on waiting: an honest client joins after it and plays.
# Usage: net_edges_check.sh path/to/nomansland path/to/nml_net_relay path/to/nml_net_hostile_client
#        (exit 77: skipped)
set -uo pipefail
bin=$1
relay=$2
hostile=$3
command -v python3 >/dev/null || { echo "skipped: python3 is needed"; exit 77; }
out=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$out"; }
trap cleanup EXIT
free_port() {
  python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# The link's timeout (ENet's, five seconds) and the time a loaded machine may add to it.
timeout_s=5
margin_s=7

# --- the relay stopped mid-battle ---
hport=$(free_port)
rport=$(free_port)
"$relay" --listen "$rport" --to "127.0.0.1:$hport" --seed 5 --loss 0.05 --delay 0.05 \
  >"$out/relay.txt" 2>&1 &
relay_pid=$!
pids+=("$relay_pid")
"$bin" host --port "$hport" --headless --player bot --skill 0.5 --max-seconds 120 --json \
  >"$out/cut_host.json" 2>"$out/cut_host.err" &
cut_host=$!
pids+=("$cut_host")
sleep 0.3
"$bin" join "127.0.0.1:$rport" --headless --player bot --skill 0.5 --max-seconds 120 --json \
  >"$out/cut_client.json" 2>"$out/cut_client.err" &
cut_client=$!
pids+=("$cut_client")

# --- no host there: one run stops before the five seconds are up, one after ---
nport=$(free_port)
"$bin" join "127.0.0.1:$nport" --headless --player bot --max-seconds 4.5 --json \
  >"$out/nohost_early.json" 2>/dev/null &
early=$!
"$bin" join "127.0.0.1:$nport" --headless --player bot --max-seconds 6.5 --json \
  >"$out/nohost_late.json" 2>/dev/null &
late=$!
pids+=("$early" "$late")

# --- another protocol, then an honest client ---
pport=$(free_port)
"$bin" host --port "$pport" --headless --player bot --skill 0.5 --max-seconds 120 --json \
  >"$out/proto_host.json" 2>"$out/proto_host.err" &
proto_host=$!
pids+=("$proto_host")
sleep 0.5
timeout -k 2 30 "$hostile" "127.0.0.1:$pport" --protocol 2 --seconds 20 \
  >"$out/proto_refused.json" 2>"$out/proto_refused.err" &
refused=$!
pids+=("$refused")

wait "$early" "$late"
wait "$refused"
refused_rc=$?
# The honest client plays for ten seconds and leaves; the host then leaves too.
"$bin" join "127.0.0.1:$pport" --headless --player bot --max-seconds 10 --json \
  >"$out/proto_client.json" 2>/dev/null
wait "$proto_host"

# Both devices are in their battle by now; cut the link and time how long they take to notice.
sleep 3
kill "$relay_pid"
cut_at=$(date +%s.%N)
wait "$relay_pid" 2>/dev/null
ends=()
for p in "$cut_host" "$cut_client"; do
  for _ in $(seq 1 $(((timeout_s + margin_s + 10) * 10))); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  ends+=("$(date +%s.%N)")
  kill -9 "$p" 2>/dev/null
  wait "$p"
done

python3 - "$out" "$cut_at" "${ends[0]}" "${ends[1]}" "$refused_rc" $((timeout_s + margin_s)) <<'EOF'
import json, sys
out, cut_at, host_end, client_end, refused_rc, most = sys.argv[1:7]
cut_at, most = float(cut_at), float(most)
problems = []
def load(name):
    try:
        return json.load(open(f"{out}/{name}.json"))
    except Exception as e:
        problems.append(f"{name}: no report ({e})")
        return {}
def need(ok, what):
    if not ok: problems.append(what)

for name, end in (("cut_host", host_end), ("cut_client", client_end)):
    r = load(name)
    took = float(end) - cut_at
    need(r.get("reachedBattle") is True, f"{name}: never in battle before the cut")
    need(r.get("result") == "none", f"{name}: the battle ended ({r.get('result')}) before the cut")
    need(r.get("scene") == "MultiplayerSelection", f"{name}: left on {r.get('scene')}")
    need(r.get("notices", {}).get("connectionLost") is True,
         f"{name}: no connection-lost notice ({r.get('notices')})")
    need(took <= most, f"{name}: took {took:.1f} s after the cut to give up (at most {most} s)")
    print(f"relay stopped: {name[4:]} on the selection screen with the connection-lost notice "
          f"{took:.1f} s later")

early, late = load("nohost_early"), load("nohost_late")
need(early.get("joinAttempts") == 0 and not early.get("notices", {}).get("cannotFindServer"),
     f"no host: a notice before five seconds ({early.get('joinAttempts')}, {early.get('notices')})")
need(late.get("joinAttempts", 0) >= 1 or late.get("notices", {}).get("cannotFindServer"),
     f"no host: no cannot-find-server notice after five seconds ({late.get('notices')})")
need(early.get("scene") == late.get("scene") == "MultiplayerSelection", "no host: left the selection")
print("no host: no notice at 4.5 s; the cannot-find-server notice by 6.5 s")

refused, client, host = load("proto_refused"), load("proto_client"), load("proto_host")
need(refused_rc == "0", f"another protocol: the hostile client says it was not refused ({refused_rc})")
need("protocol version 2" in refused.get("refusal", ""),
     f"another protocol: refused for {refused.get('refusal')!r}")
shown = refused.get("noticeWhenRefused", {})
need(refused.get("scene") == "MultiplayerSelection" and shown.get("cannotFindServer") is True,
     f"another protocol: the refused client shows no notice ({shown})")
need("protocol version 2" in shown.get("lastError", ""),
     f"another protocol: the notice's reason is {shown.get('lastError')!r}")
need(host.get("network", {}).get("peersRefused", 0) >= 1, "another protocol: the host refused no peer")
need(client.get("reachedBattle") is True and host.get("reachedBattle") is True,
     "another protocol: the honest client after it never played")
print(f"another protocol: refused ({refused.get('refusal')}), the cannot-find-server notice; "
      f"an honest client then played")
for p in problems: print("problem:", p)
sys.exit(1 if problems else 0)
EOF
rc=$?
if [ "$rc" -ne 0 ]; then
  for f in "$out"/*.err; do echo "--- $f"; tail -n 15 "$f"; done
  exit 1
fi
echo "net_edges_check: passed"
