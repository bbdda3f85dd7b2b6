#!/usr/bin/env bash
# Records battles played in the real window under a virtual X server (xdotool as the player's
# hand) and replays each record with the headless runner, which must reach the window's own end:
# the same winner, end time and counts (the trace's closing "final" line is the window's report).
#   1. from a fresh store, a freeplay battle chosen on the option pages: units made, paused twice
#      (Escape, the pause button, Resume clicked over the field, the weather switched), a tap on
#      the field, fought to its end; then Escape twice on the end screen (the clock stays stopped)
#      and a unit button clicked (refused: the battle is over);
#   2. a campaign battle from the map (a new campaign), paused twice, left unfinished;
#   3. `play --level 3` over a stored campaign at level 20, paused, left unfinished: the store
#      still holds level 20.
# With a second argument the screens are saved there as PNGs (F12), one folder per run.
# Usage: replay_walk_check.sh path/to/nomansland [shots-folder]   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
command -v python3 >/dev/null || { echo "skipped: python3 is needed"; exit 77; }
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; shots=$3
  source "$4/window_walk_steps.sh"
  # The freeplay battle runs to its end: the computer wins a small field in about a minute.
  quit_after=300
  key() { xdotool key --window "$window" "$1"; sleep 0.5; }
  presses() { grep -c "\"type\":\"press\"" "$trace" || true; }
  # Escape presses the pause menu open or closed; the trace names what it pressed.
  escape() {
    local before; before=$(presses)
    key Escape
    for i in $(seq 1 $((patience * 20))); do [ "$(presses)" -gt "$before" ] && break; sleep 0.05; done
    grep "\"type\":\"press\"" "$trace" | tail -n 1 | grep -q "\"button\":\"$1\".*\"accepted\":true\|\"accepted\":true.*\"button\":\"$1\"" ||
      fail "Escape did not press $1"
    sleep 0.3
  }
  taps() { grep -c "\"tap\"" "$trace" || true; }
  # The battle replayed headless from its record reaches what the window reported as it closed.
  replays() {
    local record=$1
    [ -s "$record" ] || fail "no record was written to $record"
    grep "\"final\"" "$trace" | tail -n 1 > "$work/window.json"
    [ -s "$work/window.json" ] || fail "the window wrote no report"
    "$bin" battle "$record" --json > "$work/replay.json" 2>> "$work/out.txt" ||
      fail "the runner refused the record: $(tail -n 3 "$work/out.txt")"
    python3 - "$work/window.json" "$work/replay.json" "$2" <<PY || fail "the replay of the $2 is not the battle played"
import json, sys
window = json.load(open(sys.argv[1]))
replay = json.load(open(sys.argv[2]))
keys = ["winner", "time", "soldiersCreated", "soldiersDead"]
played = {k: window[k] for k in keys}
replayed = {k: replay[k] for k in keys}
print("%s: played %s, replayed %s" % (sys.argv[3], played, replayed))
sys.exit(0 if played == replayed else 1)
PY
    grep -q "\"do\": \"pause\"" "$record" || fail "the record of the $2 holds no pause"
  }

  # 1. The freeplay pages, from a fresh store.
  start --record "$work/freeplay.json"
  first_start
  press FreeplayButton 640 310
  scene "Freeplay Flag"
  press BritishFlagOff 685 320
  press NextButton 840 650
  scene "Freeplay Battlefield"
  press NextButton 840 650
  scene "Freeplay Units"
  press DifficultyHardOff 900 160
  # A toggle of the option pages: no battle press of the record.
  press CreateRiflemenOn 385 350
  press NextButton 840 650
  scene "Freeplay Specials"
  press NextButton 840 650
  scene "FreeplayLevelTemplate"
  sleep 1
  press CreateRiflemenOn 56 670
  sleep 2
  escape PauseButton
  sleep 1.5
  # Resume sits over the field: the click that presses it orders nobody out of a trench.
  before=$(taps)
  press Resume 640 250
  sleep 1
  [ "$(taps)" = "$before" ] || fail "the click on Resume also tapped the field"
  shot
  sleep 4
  press PauseButton 1236 44
  press SwitchWeather 640 380
  sleep 1
  escape Resume
  sleep 8
  # The men in the first trench are sent on.
  before=$(taps)
  xdotool mousemove --window "$window" 300 400 click 1
  for i in $(seq 1 $((patience * 10))); do [ "$(taps)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(taps)" -gt "$before" ] || fail "the tap on the field was not taken"
  for i in $(seq 1 $((patience * 20))); do grep -q "\"type\":\"gameOver\"" "$trace" && break; sleep 0.5; done
  grep -q "\"type\":\"gameOver\"" "$trace" || fail "the battle did not end"
  sleep 1
  # The end stays the end: Escape opens and closes the pause menu, the clock does not start again.
  escape PauseButton
  sleep 1
  escape Resume
  sleep 2; shot
  xdotool mousemove --window "$window" 56 670 click 1
  sleep 1
  last=$(grep "\"type\":\"press\"" "$trace" | tail -n 1)
  if echo "$last" | grep -q "\"button\":\"CreateRiflemenOn\""; then
    echo "$last" | grep -q "\"reason\":\"gameOver\"" || fail "a unit was made after the end: $last"
  fi
  quit
  ended=$(grep "\"type\":\"gameOver\"" "$trace" | tail -n 1 | sed "s/.*\"t\":\([0-9.]*\).*/\1/")
  grep "\"final\"" "$trace" | grep -q "\"time\":$ended[,}]" ||
    fail "game time went on after the end at $ended: $(grep "\"final\"" "$trace")"
  replays "$work/freeplay.json" "freeplay battle"
  grep -q "\"CreateRiflemenOn\"" "$work/freeplay.json" || fail "the record lost the battle press"
  [ "$(grep -c "\"do\": \"press\"" "$work/freeplay.json")" -le 3 ] ||
    fail "the option pages toggles were recorded as battle presses"

  # 2. A new campaign, its first battle from the map.
  start --record "$work/campaign.json"
  scene "Main Menu"
  press CampaignButton 640 230
  press BritishButton 780 230
  press MediumButton 760 330
  press NewCampaignButton 490 460
  scene "Campaign Map"
  press AttackButton 970 670
  scene "CampaignLevelTemplate"
  press CreateRiflemenOn 56 670
  sleep 3
  escape PauseButton
  sleep 1
  escape Resume
  sleep 3
  press PauseButton 1236 44
  sleep 1
  press Resume 640 250
  sleep 3
  quit
  replays "$work/campaign.json" "campaign battle"
  grep -q "\"campaignLevel\": 1" "$work/campaign.json" || fail "the record is not campaign level 1"
  grep -q "\"Side\": 1" "$work/campaign.json" || fail "the record lost the side chosen"

  # 3. A level by its number over a campaign at level 20.
  echo "{\"until\": 0.1, \"prefs\": {\"CurrentLevelID\": 20}}" > "$work/set.json"
  "$bin" battle "$work/set.json" --prefs "$work/nomansland/settings.json" >> "$work/out.txt"
  [ "$(stored CurrentLevelID)" = 20 ] || fail "the campaign was not set to level 20"
  start --record "$work/level.json" --level 3
  scene "CampaignLevelTemplate"
  press CreateRiflemenOn 56 670
  sleep 2
  escape PauseButton
  sleep 1
  escape Resume
  sleep 3
  quit
  replays "$work/level.json" "level battle"
  [ "$(stored CurrentLevelID)" = 20 ] ||
    fail "play --level 3 moved the stored campaign to level $(stored CurrentLevelID)"
' bash "$bin" "$work" "$shots" "$(dirname "$(realpath "$0")")"
echo "replay walk passed"
