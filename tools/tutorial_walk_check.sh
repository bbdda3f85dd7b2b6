#!/usr/bin/env bash
# Plays the tutorial in the real window under a virtual X server with xdotool, as a new player
# does, from the first start of a fresh store to its last screen, checking each step in the game's
# own trace: the privacy screen, "Play the tutorial", looking around, the first squad, the trench
# taken and ordered forward, the lock, the artillery strike, the strafing run, the first enemies
# beaten and the win; then the game again, where the recommendation no longer shows.
# With a second argument each step's screen is saved there as a PNG (F12), named after the step.
# Usage: tutorial_walk_check.sh path/to/nomansland [shots-folder]   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
tools=$(dirname "$(realpath "$0")")
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")

xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; named=$3; tools=$4
  # F12 pictures go to a scratch folder and are copied under the step'"'"'s name.
  shots=""; [ -n "$named" ] && shots="$work/shots"
  source "$tools/window_walk_steps.sh"
  source "$tools/window_walk_battle.sh"
  quit_after=600
  rifles_recharge=8
  picture() {  # the step'"'"'s name: its screen saved as NN-name.png
    [ -n "$named" ] || return 0
    shot
    local saved; saved=$(grep "\"shot\"" "$trace" | tail -n 1 | sed "s/.*\"shot\":\"\([^\"]*\)\".*/\1/")
    pictures=$((${pictures:-0} + 1))
    cp "$saved" "$named/$(printf %02d "$pictures")-$1.png"
  }
  # Waits until the trace says the tutorial step of that name fired.
  step() {
    for i in $(seq 1 $((patience * 10))); do
      grep "\"type\":\"tutorialStep\"" "$trace" | grep -q "\"step\":\"$1\"" && { sleep 0.6; return 0; }
      sleep 0.1
    done
    fail "the tutorial step \"$1\" never came"
  }
  wait_trace() {  # pattern
    for i in $(seq 1 $((patience * 10))); do grep -q "$1" "$trace" && return 0; sleep 0.1; done
    fail "the trace never showed $1"
  }
  # Presses a recharging button once it can be pressed again: a click on a greyed button presses
  # nothing, so it clicks once a second until the trace shows the press.
  press_when_ready() {  # name x y
    local before i
    for i in $(seq 1 "$patience"); do
      before=$(grep -c "\"type\":\"press\"" "$trace" || true)
      xdotool mousemove --window "$window" "$2" "$3" click 1
      sleep 1
      [ "$(grep -c "\"type\":\"press\"" "$trace" || true)" -gt "$before" ] || continue
      grep "\"type\":\"press\"" "$trace" | tail -n 1 | grep -q "\"accepted\":true,\"button\":\"$1\"" && return 0
    done
    fail "$1 never became pressable"
  }
  # Holds an arrow key for a while: the camera scrolls.
  hold() { xdotool keydown --window "$window" "$1"; sleep "$2"; xdotool keyup --window "$window" "$1"; }

  start
  scene "Main Menu"; picture main-menu-privacy
  press Accept 490 470
  picture first-start
  press PlayTutorial 640 385
  scene "Tutorial"; sleep 0.5; picture look-around

  # 1. Looking around: the view scrolled right and left, five seconds away from where it opened.
  hold Right 1.5
  sleep 2
  hold Left 0.6
  step TutorialLook; picture make-riflemen

  # 2. The first squad: the riflemen button under the arrow.
  press CreateRiflemenOn 56 670
  step SquadMadeMark; sleep 0.5; picture take-trench

  # 3. The squad takes the first trench; the camera glides to it.
  step FirstTrenchMark; sleep 2; picture order-forward

  # 4. The trench under the arrow clicked: its men go on.
  send_on -10.5
  step LeftTrenchMark; sleep 0.5; picture lock

  # 5. The padlock above the first trench clicked.
  toggle_lock -10.5
  step TutorialLock; picture artillery

  # 6. The artillery: the view taken to the enemy, the button pressed, their trench clicked.
  look_at 10.5
  press AbilityArtilleryOn 1132 670
  picture artillery-aiming
  tap_at 10.5 "$ground_y"
  wait_trace "\"which\":\"artillery\""
  step TutorialArtillery; picture strafing-run

  # 7. The strafing run once its bar is full: a line dragged over the enemy, the button again.
  press_when_ready AbilityPlaneOn 1224 670
  x0=$(screen_x 8.5); x1=$(screen_x 12)
  xdotool mousemove --window "$window" "$x0" 405 mousedown 1
  for x in $(seq "$x0" 15 "$x1"); do xdotool mousemove --window "$window" "$x" 410; sleep 0.02; done
  xdotool mouseup 1
  sleep 0.3
  picture strafing-run-aimed
  press AbilityPlaneOn 1224 670
  wait_trace "\"which\":\"strafe\""
  step TutorialPlane; sleep 1; picture take-their-trench

  # 8. The fight: riflemen whenever ready; a trench we hold sent on once it has four men or the
  # next one is empty of the enemy; the first trench stays locked.
  last_rifles=-100 shownWin=0
  while :; do
    state=($(field))
    t=${state[0]} winner=${state[1]} n=${state[2]}
    [ "$winner" = player ] && break
    [ "$winner" = "-" ] || fail "the tutorial was lost at $t s"
    awk -v t="$t" "BEGIN { exit !(t > 600) }" && fail "no winner after $t s: $(field)"
    if [ "$shownWin" = 0 ] && grep "\"type\":\"tutorialStep\"" "$trace" | grep -q "\"step\":\"EnemyStep\""; then
      shownWin=1; sleep 0.5; picture march-to-the-edge
    fi
    if awk -v t="$t" -v l="$last_rifles" -v r="$rifles_recharge" "BEGIN { exit !(t >= l + r) }"; then
      press_rifles
    fi
    for ((i = 0; i < n; i++)); do
      ours=${state[4 + 4 * i]}
      [ "$ours" -gt 0 ] || continue
      theirs=0; [ $((i + 1)) -lt "$n" ] && theirs=${state[5 + 4 * (i + 1)]}
      { [ "$ours" -ge 4 ] || [ "$theirs" = 0 ]; } && send_on "${state[3 + 4 * i]}"
    done
    sleep 1
  done
  grep "\"type\":\"tutorialStep\"" "$trace" | grep -q "\"step\":\"EnemyStep\"" ||
    fail "the last instruction never came"
  wait_trace "\"type\":\"tutorialFinished\""
  grep "\"type\":\"gameOver\"" "$trace" | tail -n 1 | grep -q "\"screen\":\"win\"" || fail "no victory screen"
  sleep 1.5; picture victory
  press Menu 760 530
  scene "Main Menu"
  [ "$(stored HasFinishedTutorial)" = 1 ] || fail "the finished tutorial was not stored"
  quit

  # The game again: no recommendation of the tutorial, and the menu still opens it.
  start
  scene "Main Menu"
  press GotIt 490 460 refused
  picture main-menu-after
  press TutorialButton 640 550
  scene "Tutorial"
  quit
' bash "$bin" "$work" "$shots" "$tools"
echo "tutorial walk passed"
