#!/usr/bin/env bash
# Walks the game's screens under a virtual X server with xdotool, as a player's mouse would: from
# a fresh store through the privacy screen and a new campaign (British, medium) into the first
# battle and back through its pause menu, and through every freeplay page into a battle, checking the game's own trace at every
# step. With a second argument the screens are saved there as PNGs (F12).
# Usage: menu_walk_check.sh path/to/nomansland [shots-folder]   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; shots=$3
  trace="$work/trace.jsonl"
  args=(play --size 1280x720 --trace-input "$trace" --quit-after 170)
  run=0
  start() {  # starts the game, its shots (if any) in a folder per run
    run=$((run + 1))
    local a=("${args[@]}")
    [ -n "$shots" ] && mkdir -p "$shots/run$run" && a+=(--shots "$shots/run$run")
    : > "$trace"
    "$bin" "${a[@]}" >> "$work/out.txt" 2>&1 &
    game=$!
    window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
    for i in $(seq 1 600); do grep -q ready "$trace" 2>/dev/null && break; sleep 0.1; done
  }
  start
  fail() { echo "FAIL: $*"; cat "$trace"; kill "$game" 2>/dev/null || true; exit 1; }
  # Waits until the trace names the scene (the panel takes half a second, a battle a while).
  scene() {
    for i in $(seq 1 300); do
      [ "$(grep "\"scene\"" "$trace" | tail -n 1)" = "$(grep "\"scene\":\"$1\"" "$trace" | tail -n 1)" ] &&
        grep -q "\"scene\":\"$1\"" "$trace" && { sleep 0.8; return 0; }
      sleep 0.1
    done
    fail "the scene \"$1\" never opened"
  }
  # Clicks a button at reference pixels (the window is the reference size) and checks that the
  # game pressed the button of that name.
  press() {
    local before; before=$(grep -c "\"type\":\"press\"" "$trace" || true)
    xdotool mousemove --window "$window" "$2" "$3" click 1
    for i in $(seq 1 50); do
      [ "$(grep -c "\"type\":\"press\"" "$trace" || true)" -gt "$before" ] && break; sleep 0.05
    done
    grep "\"type\":\"press\"" "$trace" | tail -n 1 | grep -q "\"button\":\"$1\"" ||
      fail "the click at $2,$3 did not press $1"
    sleep 0.3
  }
  shot() { [ -n "$shots" ] && { xdotool keydown --window "$window" F12; sleep 0.15; xdotool keyup --window "$window" F12; sleep 0.3; }; return 0; }

  scene "Main Menu"; shot
  press Accept 490 470
  shot
  press GotIt 490 460
  press CampaignButton 640 230
  press BritishButton 780 230
  press MediumButton 760 330
  shot
  press NewCampaignButton 490 460
  scene "Campaign Map"; shot
  press UpgradesButton 640 670
  scene "Campaign Upgrades"; shot
  press BackButton 640 660
  scene "Campaign Map"
  press AttackButton 970 670
  scene "CampaignLevelTemplate"; sleep 2; shot
  # The pause menu leads back to the campaign map.
  press PauseButton 1236 44
  shot
  press PauseLeave 640 510
  scene "Campaign Map"
  xdotool key --window "$window" ctrl+q
  wait "$game" || true

  # A second run: the store remembers the campaign; through every freeplay page into a battle.
  start
  scene "Main Menu"
  grep -q "\"type\":\"press\"" "$trace" && fail "a press before any click"
  press CampaignButton 640 230
  press ContinueButton 790 460
  scene "Campaign Map"
  press MenuButton 310 670
  scene "Main Menu"
  press FreeplayButton 640 310
  scene "Freeplay Flag"; shot
  press BritishFlagOff 685 320
  press NextButton 840 650
  scene "Freeplay Battlefield"
  press WeatherRainOff 685 210
  press SizeMediumOff 685 320
  press AttackDirectionRightOff 685 430
  shot
  press NextButton 840 650
  scene "Freeplay Units"
  press DifficultyHardOff 900 160
  press CreateRiflemenOn 385 350
  press CreateMarksmanOn 725 350
  shot
  press NextButton 840 650
  scene "Freeplay Specials"
  press CreateTankOn 1065 320
  press AbilityArtilleryOn 725 320
  press CreateMortarOn 555 320
  shot
  press NextButton 840 650
  scene "FreeplayLevelTemplate"; sleep 2; shot
  press PauseButton 1236 44
  press PauseLeave 640 510
  scene "Main Menu"
  xdotool key --window "$window" ctrl+q
  wait "$game" || true

  # Settings and statistics.
  start
  scene "Main Menu"
  press SettingsButton 640 390
  scene "Settings"; shot
  press BackButton 640 650
  scene "Main Menu"
  press StatisticsButton 640 470
  scene "Statistics"; shot
  press NationButton 640 660
  shot
  xdotool key --window "$window" ctrl+q
  wait "$game" || true
' bash "$bin" "$work" "$shots"

out="$work/out.txt"
grep -q "Cannot select more buttons!" "$out" || { echo "FAIL: a third special was taken"; cat "$out"; exit 1; }
echo "menu walk passed"
