#!/usr/bin/env bash
# Saves a picture of every screen into docs/screenshots/menus: the menu walk's screens, then a
# few campaign moments from prepared stores (the new-point notice, a bought helmet, the
# grenadiers' arrival on level 5, the second map from level 19).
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

# A store at a moment of the campaign: the menu opens on the campaign map through "Continue".
moment() {  # name, then "Key=value" ints
  local name=$1; shift
  local home="$work/$name"
  mkdir -p "$home/nomansland"
  local values='"AcceptedPolicy":{"int":1},"HasStartedBefore":{"int":1},"HasStartedCampaign":{"int":1}'
  for kv in "$@"; do values="$values,\"${kv%%=*}\":{\"int\":${kv#*=}}"; done
  echo "{\"format\":1,\"values\":{$values}}" > "$home/nomansland/settings.json"
  echo "$home"
}
shoot() {  # home, shots folder, then clicks as "x y" pairs, ending on the screen to save
  local home=$1 shots=$2; shift 2
  mkdir -p "$shots"
  XDG_DATA_HOME="$home" xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    bin=$1; shots=$2; shift 2
    "$bin" play --size 1280x720 --shots "$shots" --quit-after 30 >/dev/null 2>&1 &
    game=$!
    window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
    sleep 2
    for xy in "$@"; do xdotool mousemove --window "$window" ${xy% *} ${xy#* } click 1; sleep 1.5; done
    xdotool keydown --window "$window" F12; sleep 0.15; xdotool keyup --window "$window" F12
    sleep 0.5
    xdotool key --window "$window" ctrl+q
    wait "$game" || true
  ' bash "$bin" "$shots" "$@"
}
toMap=("640 230" "790 460")
shoot "$(moment point CurrentLevelID=3 UpgradePoints=1 NewPointMessage=1 Side=0)" "$work/s1" \
  "${toMap[@]}"
cp "$work/s1/shot-1.png" "$out/campaign_map_new_point.png"
shoot "$(moment helmet CurrentLevelID=3 UpgradePoints=1 Side=0)" "$work/s2" "${toMap[@]}" \
  "640 670" "180 210"
cp "$work/s2/shot-1.png" "$out/upgrades_helmet_bought.png"
shoot "$(moment arrival CurrentLevelID=5 Side=1)" "$work/s3" "${toMap[@]}"
cp "$work/s3/shot-1.png" "$out/campaign_map_level_5_grenadiers.png"
shoot "$(moment specials CurrentLevelID=5 Side=1)" "$work/s4" "${toMap[@]}" "640 460" "970 670"
cp "$work/s4/shot-1.png" "$out/campaign_specials_level_5.png"
shoot "$(moment second CurrentLevelID=19 Side=1)" "$work/s5" "${toMap[@]}"
cp "$work/s5/shot-1.png" "$out/campaign_map_level_19.png"
ls "$out"
