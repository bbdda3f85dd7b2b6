#!/usr/bin/env bash
# Drives the real game window under a virtual X server with xdotool, as a player's mouse would:
# a click on the battlefield must reach the game as a tap at the point under it, and drags must
# move the camera along the front without ever passing the field's edges.
# Usage: window_input_check.sh path/to/nomansland   (exit 77: skipped, no xvfb-run or xdotool)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"

# A field reaching from -20 to 20, whatever the battle `play` opens by default.
cat > "$work/field.json" <<'JSON'
{ "seed": 1, "until": 600, "width": 20, "trenches": [-10, 0, 10] }
JSON

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2
  "$bin" play --scenario "$work/field.json" --size 1280x720 --trace-input "$work/trace.jsonl" --quit-after 90 &
  game=$!
  window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
  # Wait until the game loop runs (a sanitizer build takes a while to draw its art).
  for i in $(seq 1 600); do grep -q ready "$work/trace.jsonl" 2>/dev/null && break; sleep 0.1; done
  sleep 0.5
  # A click on the battlefield.
  xdotool mousemove --window "$window" 640 300 click 1
  sleep 0.5
  drag() {  # from x to x in steps, one swipe
    xdotool mousemove --window "$window" "$1" 300 mousedown 1
    for x in $(seq "$1" "$3" "$2"); do xdotool mousemove --window "$window" "$x" 300; sleep 0.01; done
    xdotool mouseup 1
    sleep 0.1
  }
  # Drag right until the view reaches the left edge, then left until it reaches the right one.
  for pass in 1 2 3; do drag 100 1200 100; done
  for pass in 1 2 3 4 5; do drag 1200 100 -100; done
  sleep 0.3
  xdotool key --window "$window" ctrl+q   # Ctrl+Q closes the game
  wait "$game"
' bash "$bin" "$work"

trace="$work/trace.jsonl"
[ -s "$trace" ] || { echo "FAIL: the game wrote no input trace"; exit 1; }
taps=$(grep -c '"tap"' "$trace" || true)
if [ "$taps" -ne 1 ]; then
  echo "FAIL: expected exactly one tap (the click; drags are no taps), got $taps"; cat "$trace"; exit 1
fi
# The click landed where it was made, in window pixels.
grep '"tap"' "$trace" | grep -q '"screen":\[640,300\]' || { echo "FAIL: tap not at the click"; cat "$trace"; exit 1; }
moves=$(grep -c '"camera"' "$trace" || true)
[ "$moves" -gt 0 ] || { echo "FAIL: the drags did not move the camera"; exit 1; }
# The view stops where its edge meets the field's edge (the field reaches from -20 to 20), the
# same distance from the middle on both sides, and the last drags left it at the right stop.
awk -F'"camera":' '/"camera"/ { v = $2 + 0; if (v < -20.0001 || v > 20.0001) bad = 1;
    if (n++ == 0 || v < lo) lo = v; if (n == 1 || v > hi) hi = v; last = v }
  END { if (bad) { print "FAIL: the camera left the field"; exit 1 }
        if (lo > -5 || hi < 5) { print "FAIL: the drags barely moved the camera: " lo " .. " hi; exit 1 }
        d = lo + hi; if (d < -0.01 || d > 0.01) { print "FAIL: uneven stops " lo " and " hi; exit 1 }
        if (last != hi) { print "FAIL: the last drags should end at the right stop, not " last; exit 1 }
        print "camera stops at " lo " and " hi }' "$trace"
echo "1 passed, 0 failed"
