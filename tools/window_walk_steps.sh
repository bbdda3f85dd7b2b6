# Sourced inside the virtual X server by the window walks: the steps a player's mouse takes, each
# checked against the game's own trace. Needs $bin (the game), $work (scratch folder and data
# home) and $shots (a folder for F12 pictures, or empty); the game runs as $game in $window.
trace="$work/trace.jsonl"
run=0
# The longest wait for anything the game does: a loaded machine (or a sanitizer build) is slow.
patience=${WALK_PATIENCE:-90}

fail() {
  echo "FAIL: $*"
  grep -v "\"camera\"" "$trace" | tail -n 40
  kill "$game" 2>/dev/null || true
  exit 1
}

# Starts the game on the main menu ($quit_after real seconds at most; further options of `play`
# as arguments), its pictures (if any) in a folder per run, and waits until it answers input.
start() {
  run=$((run + 1))
  local a=(play --size 1280x720 --trace-input "$trace" --quit-after "${quit_after:-170}" "$@")
  [ -n "$shots" ] && mkdir -p "$shots/run$run" && a+=(--shots "$shots/run$run")
  : > "$trace"
  "$bin" "${a[@]}" >> "$work/out.txt" 2>&1 &
  game=$!
  window=$(xdotool search --sync --onlyvisible --name "No Man" | head -n 1)
  for i in $(seq 1 $((patience * 10))); do grep -q ready "$trace" 2>/dev/null && return 0; sleep 0.1; done
  fail "the window never became ready"
}

# Quits with the window's own shortcut and waits for the game to close.
quit() {
  xdotool key --window "$window" ctrl+q
  wait "$game" || true
}

# Waits until the trace names the scene last (the panel takes half a second, a battle a while).
# A house card that comes up on the way (adverts are on from a fresh store) is closed as a player
# would, once it can be.
scene() {
  for i in $(seq 1 $((patience * 10))); do
    if grep "\"scene\"" "$trace" | tail -n 1 | grep -q "\"scene\":\"$1\""; then
      sleep 0.8
      return 0
    fi
    [ "$(advert_count shown)" -gt "$(advert_count closed)" ] && advert_close
    sleep 0.1
  done
  fail "the scene \"$1\" never opened"
}

# How often the trace tells of an advert in this state (warning, shown, closed, failed, ...).
advert_count() {
  grep "\"type\":\"advert\"" "$trace" | grep -c "\"state\":\"$1\"" || true
}

# Waits for the trace to tell of the advert's next step in this state.
advert() {
  local before=${2:-0} i
  for i in $(seq 1 $((patience * 10))); do
    [ "$(advert_count "$1")" -gt "$before" ] && return 0; sleep 0.1
  done
  fail "the advert never reached \"$1\""
}

# Closes the house card on screen: its close button answers after a moment.
advert_close() {
  local closed; closed=$(advert_count closed)
  # The card counts the game's frames, which a loaded machine runs late: its own word says when.
  advert closable "$closed"
  sleep 0.3
  press AdvertClose 960 610
  advert closed "$closed"
}

# Clicks a control at reference pixels (the window is the reference size) and checks that the
# game pressed the control of that name; with a fourth argument "refused" it checks instead that
# the click pressed nothing (a control that cannot be pressed takes no click).
press() {
  local name=$1 x=$2 y=$3 expect=${4:-accepted} before last i
  before=$(grep -c "\"type\":\"press\"" "$trace" || true)
  xdotool mousemove --window "$window" "$x" "$y" click 1
  if [ "$expect" = refused ]; then
    # The game answers a click within a frame or two; a second is plenty to see nothing came.
    sleep 1
    [ "$(grep -c "\"type\":\"press\"" "$trace" || true)" = "$before" ] ||
      fail "the click at $x,$y pressed $(grep "\"type\":\"press\"" "$trace" | tail -n 1), though $name cannot be pressed"
    return 0
  fi
  for i in $(seq 1 $((patience * 20))); do
    [ "$(grep -c "\"type\":\"press\"" "$trace" || true)" -gt "$before" ] && break; sleep 0.05
  done
  last=$(grep "\"type\":\"press\"" "$trace" | tail -n 1)
  echo "$last" | grep -q "\"button\":\"$name\"" || fail "the click at $x,$y did not press $name"
  echo "$last" | grep -q "\"accepted\":true" || fail "$name was refused: $last"
  sleep 0.3
}

# Saves the window's picture with F12 (when pictures are asked for) and waits until it is written.
shot() {
  [ -n "$shots" ] || return 0
  local before; before=$(grep -c "\"shot\"" "$trace" || true)
  xdotool keydown --window "$window" F12; sleep 0.15; xdotool keyup --window "$window" F12
  for i in $(seq 1 $((patience * 10))); do
    [ "$(grep -c "\"shot\"" "$trace" || true)" -gt "$before" ] && break; sleep 0.05
  done
  grep "\"shot\"" "$trace" | tail -n 1 | grep -q "\"saved\":true" || fail "the picture was not saved"
}

# What the store on disk says for an int key (the game writes it at every screen change).
stored() {
  { tr -d ' \n' < "$work/nomansland/settings.json"; echo; } |
    sed -n "s/.*\"$1\":{\"int\":\(-\{0,1\}[0-9]*\)}.*/\1/p"
}

# A fresh store's first main menu: the privacy screen answered, then the tutorial recommendation.
first_start() {
  scene "Main Menu"; shot
  press Accept 490 470
  shot
  press GotIt 490 460
}
