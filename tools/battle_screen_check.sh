#!/usr/bin/env bash
# Plays a battle in the real window under a virtual X server with xdotool, as a player with a
# mouse does, and checks each step from the game's own trace: a unit button makes soldiers, a
# click on their trench sends them on, the strafing run is aimed by dragging and launched, Escape
# pauses and resumes, an artillery strike lands where it was called; and the battle recorded with
# --record replays in the headless runner to the same time and counts.
# Usage: battle_screen_check.sh path/to/nomansland   (exit 77: skipped, no xvfb-run or xdotool)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"

# The battle: a field 40 wide with three trenches, the hand-set computer side, every button shown.
field="$(dirname "$(realpath "$0")")/battle_screen_check.json"
freeplay="$(dirname "$(realpath "$0")")/battle_screen_freeplay.json"
# The trench battle: seven of ours of five classes walk into the trench at x -12 and fight three
# who cannot fall in the trench at -7.5.
trenches="$(dirname "$(realpath "$0")")/battle_screen_trenches.json"
# NML_SCREENSHOTS=folder keeps the walk's pictures there (docs/screenshots/battle_screen renews).
shots_out="${NML_SCREENSHOTS:-}"
mkdir -p "$work/shots"
# Where things are on a 1280x720 window: the buttons along the bottom edge (84 wide, 8 apart,
# 14 from the edges, centred 50 above the bottom), the view opening on the player's edge of a
# field 40 wide (its centre at x -12.9, 90 pixels a unit, the trench line at 405 pixels).
rifles="56 670"; plane="1224 670"; artillery="1132 670"; trench="1125 405"

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; rifles=$3; plane=$4; artillery=$5; trench=$6; field=$7; freeplay=$8
  trenches=$9
  wait_for() {  # pattern file seconds
    for i in $(seq 1 $(( $3 * 10 ))); do grep -q "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
    echo "FAIL: waited $3 s for $1 in $2"; exit 1
  }
  click() { xdotool mousemove --window "$window" $1 $2 click 1; sleep 0.4; }
  # The frame on screen now, as shot-N.png in the shots folder (F12 held over a frame or two).
  shot() {
    local before i; before=$(grep -c "\"shot\":\"" "$trace" || true)
    xdotool keydown --window "$window" F12; sleep 0.06; xdotool keyup --window "$window" F12
    for i in $(seq 1 40); do
      [ "$(grep -c "\"shot\":\"" "$trace" || true)" -gt "$before" ] && break; sleep 0.05
    done
    cp "$(grep "\"shot\":\"" "$trace" | tail -n 1 | sed "s/.*\"shot\":\"\([^\"]*\)\".*/\1/")" \
      "$work/shots/$1.png"
  }

  # The first battle: units, a trench order, the strafing run, the pause menu; recorded.
  trace="$work/a.jsonl"
  "$bin" play --scenario "$field" --size 1280x720 --trace-input "$work/a.jsonl" \
      --record "$work/battle.json" --shots "$work" --quit-after 150 &
  game=$!
  window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
  wait_for ready "$work/a.jsonl" 60
  sleep 0.5
  click $rifles
  wait_for "\"type\":\"spawn\".*German Riflemen" "$work/a.jsonl" 10
  # The squad walks to the first trench and takes it.
  wait_for "\"type\":\"enterTrench\".*German Riflemen" "$work/a.jsonl" 60
  sleep 3
  click $trench
  wait_for "\"type\":\"leaveTrench\".*German Riflemen" "$work/a.jsonl" 10
  # Aim the strafing run: press one end of the line, drag to the other, press the button again.
  click $plane
  xdotool mousemove --window "$window" 300 410 mousedown 1
  for x in $(seq 310 20 700); do xdotool mousemove --window "$window" $x $(( 410 + (x - 300) / 20 )); sleep 0.02; done
  shot strafing_aim
  xdotool mouseup 1
  sleep 0.3
  click $plane
  wait_for "\"which\":\"strafe\"" "$work/a.jsonl" 10
  xdotool key --window "$window" Escape
  wait_for "\"button\":\"PauseButton\",\"t\"" "$work/a.jsonl" 5
  sleep 0.5
  xdotool key --window "$window" Escape
  wait_for "\"button\":\"Resume\"" "$work/a.jsonl" 5
  sleep 2
  xdotool key --window "$window" ctrl+q
  wait "$game"

  # The second battle, a freeplay battle against the computer on the small field (20 wide): an
  # artillery strike where the player clicks; recorded.
  "$bin" play --scenario "$freeplay" --size 1280x720 --trace-input "$work/b.jsonl" \
      --record "$work/freeplay.json" --quit-after 60 &
  game=$!
  window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
  wait_for ready "$work/b.jsonl" 60
  sleep 0.5
  click $artillery
  click 900 300
  wait_for "\"which\":\"artillery\"" "$work/b.jsonl" 5
  sleep 2
  xdotool key --window "$window" ctrl+q
  wait "$game"

  # The third battle, the first campaign level straight from the command line (its settings come
  # from the stored ones): a squad made; recorded.
  "$bin" play --level 1 --size 1280x720 --trace-input "$work/c.jsonl" --record "$work/level.json" \
      --quit-after 60 &
  game=$!
  window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
  wait_for ready "$work/c.jsonl" 60
  sleep 0.5
  click $rifles
  wait_for "\"type\":\"spawn\".*German Riflemen" "$work/c.jsonl" 10
  sleep 2
  xdotool key --window "$window" ctrl+q
  wait "$game"

  # The fourth battle: who holds each trench, clicks that answer, the artillery aim under the
  # pointer and a press on the recharging aircraft.
  trace="$work/d.jsonl"
  "$bin" play --scenario "$trenches" --size 1280x720 --trace-input "$trace" --shots "$work" \
      --quit-after 60 &
  game=$!
  window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
  wait_for ready "$trace" 60
  # Both trenches held and the fight on (the marksman is the last of ours to fire from it).
  wait_for "\"type\":\"enterTrench\".*British Riflemen" "$trace" 30
  wait_for "\"shooter\":\"German Marksman\"" "$trace" 30
  sleep 1
  shot trench_held
  # The trench at -12 stands at 720 pixels: a click on its men; then one on the empty field.
  xdotool mousemove --window "$window" 705 470 click 1; sleep 0.2
  shot trench_clicks
  wait_for "\"type\":\"orderAnswer\"" "$trace" 5
  sleep 1
  xdotool mousemove --window "$window" 360 470 click 1; sleep 0.15
  shot nobody_to_send
  wait_for "\"answer\":\"nobody\"" "$trace" 5
  # The strike aimed with the mouse: the band under the pointer, then the click that calls it.
  click $artillery
  xdotool mousemove --window "$window" 900 380; sleep 0.4
  shot artillery_aiming
  xdotool click --window "$window" 1; sleep 0.5
  wait_for "\"which\":\"artillery\"" "$trace" 5
  # Pressed during the shared recharge and dragged: refused where it shows, and no pan.
  cameras=$(grep -c "\"camera\"" "$trace" || true)
  xdotool mousemove --window "$window" ${plane% *} ${plane#* } mousedown 1; sleep 0.05
  shot refused_press
  for x in $(seq 1200 -40 800); do xdotool mousemove --window "$window" $x 640; sleep 0.02; done
  xdotool mouseup 1; sleep 0.3
  wait_for "AbilityPlaneOn.*refusedPress" "$trace" 5
  [ "$(grep -c "\"camera\"" "$trace" || true)" = "$cameras" ] || { echo "FAIL: the refused press panned the camera"; exit 1; }
  xdotool key --window "$window" ctrl+q
  wait "$game"
' bash "$bin" "$work" "$rifles" "$plane" "$artillery" "$trench" "$field" "$freeplay" "$trenches"

a="$work/a.jsonl"; b="$work/b.jsonl"; d="$work/d.jsonl"
fail() { echo "FAIL: $1"; exit 1; }
grep -q '"accepted":true,"button":"CreateRiflemenOn"' "$a" || fail "the riflemen button was not pressed"
made=$(grep '"type":"spawn"' "$a" | grep -c 'German Riflemen' || true)
[ "$made" -ge 4 ] || fail "one press should make 4 riflemen, made $made"
grep -q '"tap":\[' "$a" || fail "the click on the trench was no order"
left=$(grep '"type":"leaveTrench"' "$a" | grep -c 'German Riflemen' || true)
[ "$left" -ge 1 ] || fail "no rifleman left the trench"
strafe=$(grep '"which":"strafe"' "$a")
shots=$(echo "$strafe" | sed 's/.*"shots":\([0-9]*\).*/\1/')
[ "$shots" -gt 0 ] || fail "the strafing run fired no shots: $strafe"
echo "$strafe" | grep -q '"direction":"fromLeft"' || fail "the line laid left to right, upper end left, flies from the left: $strafe"
grep -q '"accepted":true,"button":"PauseButton"' "$a" || fail "Escape did not pause"
grep -q '"accepted":true,"button":"Resume"' "$a" || fail "Escape did not resume"
artillery=$(grep '"which":"artillery"' "$b")
# The click at 900 pixels: 260 right of the view's centre, which opens at -10 + 7.11 = -2.89, so
# -2.89 + 260 / 90 = 0.0.
echo "$artillery" | grep -q '"x":0.0' || fail "the strike is not under the click: $artillery"
echo "$artillery" | grep -q '"y":-13.9' || fail "the strike is not on the ground line: $artillery"

# Each recorded battle replays headless to the same end.
# The value of a top-level field of a JSON text (the report's other keys never repeat these).
field() { echo "$1" | tr -d ' \n' | sed -n "s/.*\"$2\":\([^,}]*\).*/\1/p"; }
replay() {  # trace record
  final=$(grep '"final":true' "$1") || fail "the window wrote no final state in $1"
  report=$("$bin" battle "$2" --json)
  for key in time soldiersCreated soldiersDead winner; do
    want=$(field "$final" "$key"); got=$(field "$report" "$key")
    [ -n "$want" ] && [ "$want" = "$got" ] || fail "the replay's $key is '$got', the window's was '$want'"
  done
  echo "replayed $(basename "$2") to $(field "$report" time) s, $(field "$report" soldiersCreated)" \
       "created, $(field "$report" soldiersDead) dead, winner $(field "$report" winner)"
}
replay "$a" "$work/battle.json"
replay "$b" "$work/freeplay.json"
replay "$work/c.jsonl" "$work/level.json"
# The trench clicks answered: the men were sent (or said they fight), the empty field said so.
grep -q '"answer":"\(sent\|fighting\)"' "$d" || fail "the click on the held trench gave no answer"
grep -q '"answer":"nobody"' "$d" || fail "the click on the empty field gave no answer"
if [ -n "$shots_out" ]; then
  mkdir -p "$shots_out"
  for s in strafing_aim trench_held trench_clicks nobody_to_send artillery_aiming refused_press; do
    cp "$work/shots/$s.png" "$shots_out/${s}_1280x720.png"
  done
  echo "screenshots in $shots_out"
fi
echo "1 passed, 0 failed"
