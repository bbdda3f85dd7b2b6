#!/usr/bin/env bash
# Walks the menus at the wide window sizes (1920x1080, and 2340x1080 of a phone held sideways) as
# the menu walk does at 1280x720: the first start's two notices one after the other, settings,
# statistics, the freeplay pages, the campaign map, upgrades, and (from a store at level 5) the map's notice and the
# specials. Clicks are given in reference pixels and placed where the window draws them. With a
# second argument the screens are saved there as PNGs (F12), one folder per size.
# Usage: menu_sizes_check.sh path/to/nomansland [shots-folder]   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")
tools=$(dirname "$(realpath "$0")")

for size in 1920x1080 2340x1080; do
  rm -rf "$work/nomansland"
  xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    set -euo pipefail
    bin=$1; work=$2; shots=$3; size=$5
    source "$4/window_walk_steps.sh"
    w=${size%x*}; h=${size#*x}
    # The reference screen scaled evenly to fit the window and centred in it.
    read -r scale ox oy < <(awk -v w="$w" -v h="$h" "BEGIN {
      s = w / 1280 < h / 720 ? w / 1280 : h / 720
      printf \"%f %f %f\n\", s, (w - 1280 * s) / 2, (h - 720 * s) / 2 }")
    # The walk steps at this window size.
    start() {
      run=$((run + 1))
      local a=(play --size "$size" --trace-input "$trace" --quit-after 120)
      [ -n "$shots" ] && mkdir -p "$shots/run$run" && a+=(--shots "$shots/run$run")
      : > "$trace"
      "$bin" "${a[@]}" >> "$work/out.txt" 2>&1 &
      game=$!
      window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
      for i in $(seq 1 $((patience * 10))); do grep -q ready "$trace" 2>/dev/null && return 0; sleep 0.1; done
      fail "the window never became ready"
    }
    # The sliding panel opens frame by frame: on a busy machine a wide window takes a while.
    shot_open() { sleep 2.5; shot; }
    at() {
      local name=$1 x y
      x=$(awk -v v="$2" -v s="$scale" -v o="$ox" "BEGIN { printf \"%d\", o + v * s }")
      y=$(awk -v v="$3" -v s="$scale" -v o="$oy" "BEGIN { printf \"%d\", o + v * s }")
      shift 3
      press "$name" "$x" "$y" "$@"
    }

    start
    scene "Main Menu"; shot_open
    at Accept 490 470
    shot_open
    at GotIt 490 460
    at SettingsButton 640 390
    scene "Settings"; shot_open
    at BackButton 640 650
    scene "Main Menu"
    at StatisticsButton 640 470
    scene "Statistics"; shot_open
    at BackButton 310 660
    scene "Main Menu"
    at FreeplayButton 640 310
    scene "Freeplay Flag"; shot_open
    at NextButton 840 650
    scene "Freeplay Battlefield"; shot_open
    at NextButton 840 650
    scene "Freeplay Units"
    at CreateRiflemenOn 385 350
    shot_open
    at NextButton 840 650
    scene "Freeplay Specials"; shot_open
    at BackButton 440 650
    scene "Freeplay Units"
    at BackButton 440 650
    scene "Freeplay Battlefield"
    at BackButton 440 650
    scene "Freeplay Flag"
    at BackButton 440 650
    scene "Main Menu"
    at CampaignButton 640 230
    at NewCampaignButton 490 460
    scene "Campaign Map"; shot_open
    at UpgradesButton 640 670
    scene "Campaign Upgrades"; shot_open
    quit

    # From a store at level 5: the grenadiers announced on the map, then the specials.
    echo "{\"format\":1,\"values\":{\"AcceptedPolicy\":{\"int\":1},\"HasStartedBefore\":{\"int\":1},
      \"HasStartedCampaign\":{\"int\":1},\"CurrentLevelID\":{\"int\":5}}}" \
      > "$work/nomansland/settings.json"
    start
    scene "Main Menu"
    at CampaignButton 640 230
    at ContinueButton 790 460
    scene "Campaign Map"; shot_open
    at AttackButton 970 670 refused
    at OK 640 480
    at AttackButton 970 670
    scene "Campaign Specials"; shot_open
    quit
  ' bash "$bin" "$work" "${shots:+$shots/$size}" "$tools" "$size"
  echo "menu walk at $size passed"
done
