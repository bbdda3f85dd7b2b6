#!/usr/bin/env bash
# Walks a campaign in the real window under a virtual X server with xdotool, as a player does,
# checking the game's own trace (and the store it writes) at every step:
#   1. from a fresh store: the privacy screen, the tutorial recommendation, a new campaign as
#      British on medium, level 1 played with the battle screen's buttons and won, the end
#      screen's leave button back to the map, now at level 2;
#   2. the game quit and started again: the campaign found at level 2, "Continue" pressable;
#   3. level 2 won by the game's own bot in the headless runner against the same store (as the
#      window's battle would leave it), then in the window: the new-point notice, "Helmet" bought;
#   4. levels 3 and 4 won the same way, the game started again: the helmet still bought, the
#      grenadiers' notice on level 5, chosen on the specials screen and made in the battle.
# With a second argument the screens are saved there as PNGs (F12), one folder per run.
# Usage: campaign_walk_check.sh path/to/nomansland [shots-folder]   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
tools=$(dirname "$(realpath "$0")")
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; shots=$3; tools=$4
  source "$tools/window_walk_steps.sh"
  source "$tools/window_walk_battle.sh"
  # Enough real seconds for a long first battle on a loaded machine.
  quit_after=900
  expect() {  # key, value: what the store on disk holds
    [ "$(stored "$1")" = "$2" ] || fail "the store holds $1 = \"$(stored "$1")\", not $2"
  }
  # A campaign level won by the game itself: the headless runner, its bot playing the buttons,
  # reading and writing the same store the window uses (a few seeds, as a player may need tries).
  bot_wins() {
    local level=$1 seed
    for seed in 1 2 3 4 5; do
      echo "{\"seed\":$seed,\"until\":1500,\"campaignLevel\":$level,\"player\":\"bot\",\"bot\":{\"skill\":1}}" \
        > "$work/level.json"
      "$bin" battle "$work/level.json" --prefs "$work/nomansland/settings.json" >> "$work/out.txt" 2>&1 ||
        fail "the runner could not play level $level"
      [ "$(stored CurrentLevelID)" = $((level + 1)) ] && return 0
    done
    fail "the bot did not win level $level in five tries"
  }

  # 1. A fresh store.
  start
  first_start
  press CampaignButton 640 230
  # No campaign yet: "Continue" cannot be pressed.
  press ContinueButton 790 460 refused
  press BritishButton 780 230
  press MediumButton 760 330
  shot
  press NewCampaignButton 490 460
  scene "Campaign Map"; shot
  # The store reaches the disk at every change of screen.
  expect AcceptedPolicy 1; expect HasStartedBefore 1
  expect CurrentLevelID 1; expect Side 1; expect CampaignDifficulty 2; expect HasStartedCampaign 1
  press AttackButton 970 670
  scene "CampaignLevelTemplate"
  grep "\"type\":\"startup\"" "$trace" | grep -q "\"level\":1," ||
    fail "the battle is not level 1"
  sleep 1; shot
  SECONDS=0
  # A lost battle is fought again from the end screen, as a player would.
  for try in 1 2 3; do
    win_battle && break
    [ "$try" = 3 ] && fail "level 1 lost three times"
    sleep 1; before=$(grep -c "\"type\":\"startup\"" "$trace")
    press Restart 520 530
    for i in $(seq 1 $((patience * 10))); do
      [ "$(grep -c "\"type\":\"startup\"" "$trace")" -gt "$before" ] && break; sleep 0.1
    done
    sleep 1
  done
  echo "level 1 won in $(field | cut -d" " -f1) s of battle ($SECONDS s real, try $try)"
  grep "\"type\":\"gameOver\"" "$trace" | tail -n 1 | grep -q "\"screen\":\"win\"" || fail "no victory screen"
  sleep 1; shot
  # The end screen leads back to the map, which shows the next level (Menu in the middle, Next
  # level on its right).
  press Menu 640 530
  scene "Campaign Map"; shot
  expect CurrentLevelID 2
  quit

  # 2. The game again: no privacy screen or recommendation, the campaign where it was.
  start
  scene "Main Menu"; shot
  press CampaignButton 640 230
  press ContinueButton 790 460
  scene "Campaign Map"; shot
  expect CurrentLevelID 2
  quit

  # 3. Level 2 won: one upgrade point, announced once, spent on the helmet.
  bot_wins 2
  expect UpgradePoints 1; expect NewPointMessage 1
  start
  scene "Main Menu"
  press CampaignButton 640 230
  press ContinueButton 790 460
  scene "Campaign Map"; shot
  press OK 640 480
  press UpgradesButton 640 670
  scene "Campaign Upgrades"
  expect NewPointMessage 0
  press Helmet 180 210
  # The screen asks first: what it does, what it costs.
  press UpgradeYes 530 470
  shot
  # No point left: the officers open, but their panel cannot buy.
  press Officer 410 210
  press UpgradeYes 530 470 refused
  press UpgradeNo 750 470
  press BackButton 640 660
  scene "Campaign Map"
  expect UpgradePoints 0; expect Helmet 1; expect Officer 0
  # The notice came once.
  press OK 640 480 refused
  quit

  # 4. Levels 3 and 4 won; the game again: the helmet kept, the grenadiers arrive on level 5.
  bot_wins 3
  bot_wins 4
  start
  scene "Main Menu"
  press CampaignButton 640 230
  press ContinueButton 790 460
  scene "Campaign Map"; shot
  expect CurrentLevelID 5
  # Two notices: the grenadiers and the point from level 4.
  press OK 640 480
  press OK 640 480
  press UpgradesButton 640 670
  scene "Campaign Upgrades"
  press Helmet 180 210 refused
  shot
  press BackButton 640 660
  scene "Campaign Map"
  # The grenadiers are announced at every visit of the map on level 5: the notice answers first.
  press AttackButton 970 670 refused
  press OK 640 480
  press AttackButton 970 670
  scene "Campaign Specials"; shot
  press CreateGrenadierOn 215 320
  press FightButton 840 620
  scene "CampaignLevelTemplate"
  grep "\"type\":\"startup\"" "$trace" | grep -q "\"level\":5," || fail "the battle is not level 5"
  press CreateGrenadierOn 424 670
  for i in $(seq 1 $((patience * 10))); do
    grep -q "\"class\":\"Grenadier\".*\"side\":\"player\".*\"type\":\"spawn\"" "$trace" && break; sleep 0.1
  done
  grep -q "\"class\":\"Grenadier\".*\"side\":\"player\".*\"type\":\"spawn\"" "$trace" ||
    fail "no grenadiers came of the button"
  # Long enough for them to walk in from the edge.
  sleep 4; shot
  quit
' bash "$bin" "$work" "$shots" "$tools"
echo "campaign walk passed"
