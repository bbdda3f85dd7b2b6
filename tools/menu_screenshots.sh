#!/usr/bin/env bash
# Saves a picture of every screen into docs/screenshots/menus: the menu walk's screens, the same
# screens at 1920x1080 and 2340x1080 (in a folder per size), the campaign walk's (level 1 won, the
# map advanced and found again after a restart, the new-point notice, the helmet, the grenadiers
# of level 5), and the second map from level 19.
# Usage: tools/menu_screenshots.sh [path/to/nomansland]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/nomansland}")
out=docs/screenshots/menus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy

tools/menu_walk_check.sh "$bin" "$work/walk"
names1=(main_menu_privacy main_menu_first_start campaign_menu campaign_map_level_1 upgrades_fresh
        campaign_battle pause_menu)
names2=(freeplay_flag freeplay_battlefield freeplay_army freeplay_specials freeplay_battle)
names3=(settings statistics statistics_british)
for i in "${!names1[@]}"; do cp "$work/walk/run1/shot-$((i + 1)).png" "$out/${names1[$i]}.png"; done
for i in "${!names2[@]}"; do cp "$work/walk/run2/shot-$((i + 1)).png" "$out/${names2[$i]}.png"; done
for i in "${!names3[@]}"; do cp "$work/walk/run3/shot-$((i + 1)).png" "$out/${names3[$i]}.png"; done

# The wide windows: the menu walk's screens at 1920x1080 and at the 2340x1080 of a phone.
tools/menu_sizes_check.sh "$bin" "$work/sizes"
wide1=(main_menu_privacy main_menu_first_start settings statistics freeplay_flag freeplay_battlefield
       freeplay_army freeplay_specials campaign_map_level_1 upgrades_fresh)
wide2=(campaign_map_level_5_grenadiers campaign_specials_level_5)
for size in 1920x1080 2340x1080; do
  mkdir -p "$out/$size"
  for i in "${!wide1[@]}"; do cp "$work/sizes/$size/run1/shot-$((i + 1)).png" "$out/$size/${wide1[$i]}.png"; done
  for i in "${!wide2[@]}"; do cp "$work/sizes/$size/run2/shot-$((i + 1)).png" "$out/$size/${wide2[$i]}.png"; done
done

# The campaign walk's screens: level 1 won in the window, the map after it and after a restart,
# and (its store prepared by the game's own bot winning levels 2 to 4) the new point, the helmet
# and the grenadiers of level 5.
tools/campaign_walk_check.sh "$bin" "$work/campaign"
# (Its first five screens are the menu walk's.)
campaign1=(campaign_level_1_won campaign_map_level_2)
campaign2=(main_menu_after_restart campaign_map_after_restart)
campaign3=(campaign_map_new_point upgrades_helmet_bought)
campaign4=(campaign_map_level_5_grenadiers upgrades_helmet_kept campaign_specials_level_5
           campaign_battle_level_5_grenadiers)
for i in "${!campaign1[@]}"; do cp "$work/campaign/run1/shot-$((i + 6)).png" "$out/${campaign1[$i]}.png"; done
for i in "${!campaign2[@]}"; do cp "$work/campaign/run2/shot-$((i + 1)).png" "$out/${campaign2[$i]}.png"; done
for i in "${!campaign3[@]}"; do cp "$work/campaign/run3/shot-$((i + 1)).png" "$out/${campaign3[$i]}.png"; done
for i in "${!campaign4[@]}"; do cp "$work/campaign/run4/shot-$((i + 1)).png" "$out/${campaign4[$i]}.png"; done

# The second map from level 19, from a store at that moment: the menu opens it through "Continue".
home="$work/second"
mkdir -p "$home/nomansland"
echo '{"format":1,"values":{"AcceptedPolicy":{"int":1},"HasStartedBefore":{"int":1},
  "HasStartedCampaign":{"int":1},"CurrentLevelID":{"int":19},"Side":{"int":1}}}' \
  > "$home/nomansland/settings.json"
mkdir -p "$work/s5"
XDG_DATA_HOME="$home" xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  bin=$1; shots=$2
  "$bin" play --size 1280x720 --shots "$shots" --quit-after 30 >/dev/null 2>&1 &
  game=$!
  window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
  sleep 2
  for xy in "640 230" "790 460"; do xdotool mousemove --window "$window" ${xy% *} ${xy#* } click 1; sleep 1.5; done
  xdotool keydown --window "$window" F12; sleep 0.15; xdotool keyup --window "$window" F12
  sleep 0.5
  xdotool key --window "$window" ctrl+q
  wait "$game" || true
' bash "$bin" "$work/s5"
cp "$work/s5/shot-1.png" "$out/campaign_map_level_19.png"
ls "$out"
