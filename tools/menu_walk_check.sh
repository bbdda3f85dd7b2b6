#!/usr/bin/env bash
# Walks the game's screens under a virtual X server with xdotool, as a player's mouse would: from
# a fresh store through the privacy screen and a new campaign (British, medium) into the first
# battle (by way of the advert's warning and house card, closed by the player) and back through
# its pause menu, and through every freeplay page into a battle, checking the game's own trace at
# every step. With a second argument the screens are saved there as PNGs
# (F12). tools/campaign_walk_check.sh plays the campaign on from there.
# Usage: menu_walk_check.sh path/to/nomansland [shots-folder]   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; shots=$3
  source "$4/window_walk_steps.sh"
  start
  first_start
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
  # Adverts are on from the first start: the warning, five seconds later the house card, and the
  # battle only once the card is closed.
  press AttackButton 970 670
  advert warning; shot
  sleep 4
  grep "\"scene\"" "$trace" | tail -n 1 | grep -q "Campaign Map" || fail "the screen changed before the advert"
  advert shown; advert closable; sleep 0.3; shot
  sleep 3
  grep "\"scene\"" "$trace" | tail -n 1 | grep -q "Campaign Map" || fail "the screen changed under the card"
  press AdvertClose 960 610
  advert closed
  scene "CampaignLevelTemplate"; sleep 2; shot
  # The pause menu leads back to the campaign map.
  press PauseButton 1236 44
  shot
  press PauseLeave 640 510
  scene "Campaign Map"
  quit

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
  quit

  # Settings and statistics.
  start
  scene "Main Menu"
  press SettingsButton 640 390
  scene "Settings"; shot
  # Adverts off, the sound at a quarter, fullscreen on and off again (the window is asked at
  # once); the store has them at the next change of screen.
  press AdButton 410 330
  xdotool mousemove --window "$window" 545 135 click 1; sleep 0.5
  press FullscreenToggle 370 265
  grep -q "\"fullscreen\":true" "$trace" || fail "the window was not made fullscreen"
  press FullscreenToggle 370 265
  grep -q "\"fullscreen\":false" "$trace" || fail "the window did not leave fullscreen"
  press BackButton 640 650
  scene "Main Menu"
  [ "$(stored AdsEnabled)" = 0 ] || fail "the advert button did not store 0"
  [ "$(stored Fullscreen)" = 0 ] || fail "the fullscreen switch did not store 0"
  tr -d " \n" < "$work/nomansland/settings.json" | grep -q "\"SoundVolume\":{\"real\":0.2" ||
    fail "the sound volume was not stored"
  press StatisticsButton 640 470
  scene "Statistics"; shot
  press NationButton 640 660
  shot
  quit
' bash "$bin" "$work" "$shots" "$(dirname "$(realpath "$0")")"

out="$work/out.txt"
grep -q "Cannot select more buttons!" "$out" || { echo "FAIL: a third special was taken"; cat "$out"; exit 1; }
echo "menu walk passed"
