#!/usr/bin/env bash
# Walks the window under a virtual X server with xdotool through what a damaged store or level
# file does to the campaign, and a save that fails, checking the game's trace and store:
#   1. a stored level of 27, then of 0: the map shows level 26 / 1 with a notice, Attack! waits
#      until the notice is read, the store keeps the stored value until the battle of the level
#      shown opens;
#   2. a level file that is not JSON (NML_DATA_DIR points at a copy of the data): Attack! opens no
#      battle, the notice says why and the map stays;
#   3. a data folder the game cannot make (a file stands in its place; root writes anywhere else):
#      the notice at the first change of screen, again at quit (the window waits until it is
#      read), and the run ends with status 1.
# With a second argument the screens are saved there as PNGs (F12), one folder per run.
# Usage: bad_data_walk_check.sh path/to/nomansland [shots-folder]   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
tools=$(dirname "$(realpath "$0")")
data=$(realpath "$tools/../data")
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; shots=$3; tools=$4; data=$5
  source "$tools/window_walk_steps.sh"
  quit_after=300
  # The notice'"'"'s OK button and the map'"'"'s Attack! at the reference size.
  ok() { press NoticeOK 640 500; }
  store() {  # CurrentLevelID: a campaign begun, the first-start screens answered
    mkdir -p "$work/nomansland"
    printf "{\"format\": 1, \"values\": {\"CurrentLevelID\": {\"int\": %s}, \"HasStartedCampaign\": {\"int\": 1}, \"HasStartedBefore\": {\"int\": 1}, \"AcceptedPolicy\": {\"int\": 1}}}\n" \
      "$1" > "$work/nomansland/settings.json"
  }
  to_map() {
    scene "Main Menu"
    press CampaignButton 640 230
    press ContinueButton 790 460
    scene "Campaign Map"
  }

  # 1. Stored levels out of range.
  for case in "27 26" "0 1"; do
    set -- $case
    store "$1"; start; to_map; shot
    press AttackButton 970 670 refused
    ok; shot
    [ "$(stored CurrentLevelID)" = "$1" ] || fail "the store was written $(stored CurrentLevelID)"
    press AttackButton 970 670
    # Level 26 goes by the specials screen.
    if [ "$2" -ge 5 ]; then scene "Campaign Specials"; press FightButton 840 620; fi
    scene "CampaignLevelTemplate"
    grep "\"type\":\"startup\"" "$trace" | tail -n 1 | grep -q "\"level\":$2," ||
      fail "the battle is not level $2"
    sleep 1; shot
    quit
    [ "$(stored CurrentLevelID)" = "$2" ] || fail "the level fought is not stored"
  done

  # 2. A level file that is no JSON.
  cp -r "$data" "$work/data"
  printf "{\"levels\": [" > "$work/data/LevelData/LevelData.json"
  store 3
  export NML_DATA_DIR="$work/data"
  start; to_map
  press AttackButton 970 670
  sleep 2
  grep "\"scene\"" "$trace" | tail -n 1 | grep -q "Campaign Map" || fail "a battle opened"
  shot
  ok
  quit
  unset NML_DATA_DIR; rm -rf "$work/data"

  # 3. A data folder that cannot be made (a file stands in its place): the saves fail.
  rm -rf "$work/nomansland"; : > "$work/nomansland"
  start
  first_start
  # The first save comes with the first change of screen.
  press SettingsButton 640 390
  scene "Settings"; shot
  ok
  xdotool key --window "$window" ctrl+q
  sleep 2
  kill -0 "$game" 2>/dev/null || fail "the game closed without saying the save failed"
  shot
  ok
  status=0; wait "$game" || status=$?
  [ "$status" = 1 ] || fail "a run whose save failed ended with status $status"
  grep -q "could not be saved" "$work/out.txt" || fail "stderr does not say the save failed"
  echo "bad data walk: the notices shown, no broken battle, the failed save ended with status 1"
' bash "$bin" "$work" "$shots" "$tools" "$data"
