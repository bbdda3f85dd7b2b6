#!/usr/bin/env bash
# Two battles stepped by the window's one loop under a virtual X server: the window's own battle,
# played with the mouse and keys (a unit button, its key, a tap on the field, the camera keys),
# and a headless battle beside it (`play --second-battle`). Each reaches its own end with its own
# counts: the window's, recorded, replays headless to what the window reported as it closed; the
# second's report is the report the headless runner gives for it alone, and its hand stayed empty
# through every frame while the window's took the clicks.
# Usage: two_battles_check.sh path/to/nomansland   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
command -v python3 >/dev/null || { echo "skipped: python3 is needed"; exit 77; }
tools=$(dirname "$(realpath "$0")")

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; shots=""; tools=$3
  source "$tools/window_walk_steps.sh"
  # Both battles end in under a minute of game time; a loaded machine runs frames late.
  quit_after=400
  taps() { grep -c "\"tap\"" "$trace" || true; }
  presses() { grep -c "\"type\":\"press\"" "$trace" || true; }
  wait_for() {  # pattern what
    for i in $(seq 1 $((patience * 4))); do grep -q "$1" "$trace" && return 0; sleep 0.5; done
    fail "$2"
  }

  start --scenario "$tools/two_battles_window.json" --second-battle "$tools/two_battles_second.json" \
    --record "$work/window-record.json"
  scene "FreeplayLevelTemplate"
  press CreateRiflemenOn 56 670
  # The button'"'"'s key presses it too, once it has loaded again (until then it is refused).
  accepted=0
  for tries in $(seq 1 $((patience / 2))); do
    sleep 2
    before=$(presses)
    xdotool key --window "$window" 1
    for i in $(seq 1 $((patience * 10))); do [ "$(presses)" -gt "$before" ] && break; sleep 0.1; done
    [ "$(presses)" -gt "$before" ] || fail "the key 1 pressed nothing"
    if grep "\"type\":\"press\"" "$trace" | tail -n 1 | grep -q "\"accepted\":true"; then
      accepted=1; break
    fi
  done
  [ "$accepted" = 1 ] || fail "the key 1 never pressed CreateRiflemenOn"
  # The camera keys held, then a tap on the field.
  xdotool keydown --window "$window" d; sleep 1; xdotool keyup --window "$window" d
  xdotool keydown --window "$window" a; sleep 1; xdotool keyup --window "$window" a
  before=$(taps)
  xdotool mousemove --window "$window" 400 420 click 1
  for i in $(seq 1 $((patience * 10))); do [ "$(taps)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(taps)" -gt "$before" ] || fail "the tap on the field was not taken"
  wait_for "\"type\":\"gameOver\"" "the window'"'"'s battle did not end"
  wait_for "\"secondBattle\"" "the second battle did not end"
  quit

  grep "\"final\"" "$trace" | tail -n 1 > "$work/window.json"
  grep "\"secondBattle\"" "$trace" | tail -n 1 > "$work/second.json"
  "$bin" battle "$work/window-record.json" --json > "$work/window-replay.json" 2>> "$work/out.txt" ||
    fail "the runner refused the window'"'"'s record"
  "$bin" battle "$tools/two_battles_second.json" --json > "$work/second-alone.json" 2>> "$work/out.txt" ||
    fail "the runner refused the second battle"
  python3 - "$work" <<PY || fail "a battle was not its own"
import json, sys
w = sys.argv[1]
window = json.load(open(w + "/window.json"))
replay = json.load(open(w + "/window-replay.json"))
second = json.load(open(w + "/second.json"))
alone = json.load(open(w + "/second-alone.json"))
keys = ["winner", "time", "soldiersCreated", "soldiersDead"]
played = {k: window[k] for k in keys}
replayed = {k: replay[k] for k in keys}
print("window: played %s, replayed %s" % (played, replayed))
print("second: beside the window %s, alone %s, frames with input %d" % (
    {k: second["secondBattle"][k] for k in keys}, {k: alone[k] for k in keys},
    second["framesWithInput"]))
ok = True
if played != replayed:
    print("the window'"'"'s battle is not the battle its record replays"); ok = False
if window["winner"] is None or second["secondBattle"]["winner"] is None:
    print("a battle did not reach its end"); ok = False
if second["secondBattle"] != alone:
    print("the second battle beside the window is not the battle it is alone"); ok = False
if second["framesWithInput"] != 0:
    print("the window'"'"'s input reached the second battle"); ok = False
sys.exit(0 if ok else 1)
PY
  grep -q "\"do\": \"tap\"" "$work/window-record.json" || fail "the record holds no tap"
  [ "$(grep -c "\"do\": \"press\"" "$work/window-record.json")" -ge 2 ] ||
    fail "the record lost a press"
' bash "$bin" "$work" "$tools"
echo "two battles walk passed"
