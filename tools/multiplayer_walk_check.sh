#!/usr/bin/env bash
# The two-player game in two windows of the game on one virtual X server, side by side, driven by
# xdotool as two players' mice and keyboards: from each main menu to "Two players"; the joining
# player types the host's address before anyone hosts and gets the cannot-find-server notice after
# five seconds; the other hosts, the first joins with the typed address, both lobbies count two
# players, the joining player leaves (both get the connection-lost notice) and joins again from
# the games heard on the network; the host starts, both windows show the battle, each player makes
# units with its buttons, and the battle goes on to the victory screen on one window and the
# defeat screen on the other. Each step is checked against each game's own trace.
# With a second argument the screens are saved there as PNGs, named by what they show.
# Usage: multiplayer_walk_check.sh path/to/nomansland [shots-folder]   (exit 77: skipped)
set -euo pipefail
source "$(dirname "$(realpath "$0")")/window_check_setup.sh"
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")

xvfb-run -a -s "-screen 0 2560x720x24" bash -c '
  set -euo pipefail
  bin=$1; work=$2; shots=$3; [ -n "${WALK_TRACE:-}" ] && set -x
  source "$4/window_walk_steps.sh"
  # As the steps'"'"' own, with what both games wrote; both windows close.
  fail() {
    echo "FAIL: $*"
    grep -v "\"camera\"" "$trace" | tail -n 30
    for who in host client; do
      [ -f "$work/out-$who.txt" ] && { echo "--- $who:"; tail -n 15 "$work/out-$who.txt"; }
    done
    kill ${host_pid:-} ${client_pid:-} 2>/dev/null || true
    exit 1
  }
  # The longest a battle may take before the walk gives up on its end.
  longest_battle=${WALK_LONGEST_BATTLE:-150}

  # Opens a window of the game for one player ($1: host or client), its own store and trace, the
  # client'"'"'s window to the right of the host'"'"'s.
  launch() {
    local who=$1 t="$work/$1.jsonl" pid w i
    mkdir -p "$work/$who"
    : > "$t"
    local a=(play --size 1280x720 --trace-input "$t" --quit-after 240)
    [ -n "$shots" ] && mkdir -p "$work/shots-$who" && a+=(--shots "$work/shots-$who")
    XDG_DATA_HOME="$work/$who" "$bin" "${a[@]}" >> "$work/out-$who.txt" 2>&1 &
    pid=$!
    w=""
    for i in $(seq 1 $((patience * 10))); do
      w=$(xdotool search --all --onlyvisible --pid "$pid" --name "No Man" 2>/dev/null | head -n 1 || true)
      [ -n "$w" ] && break; sleep 0.1
    done
    [ -n "$w" ] || { echo "FAIL: the $who window never opened"; cat "$work/out-$who.txt"; exit 1; }
    # Side by side: a click on one never lands on the other.
    if [ "$who" = client ]; then xdotool windowmove "$w" 1280 0; else xdotool windowmove "$w" 0 0; fi
    eval "${who}_pid=$pid ${who}_window=$w"
    use "$who"
    for i in $(seq 1 $((patience * 10))); do grep -q ready "$trace" 2>/dev/null && return 0; sleep 0.1; done
    fail "the $who window never became ready"
  }
  # The steps of window_walk_steps.sh act on this player'"'"'s window and trace from now on.
  use() {
    trace="$work/$1.jsonl"
    eval "window=\$${1}_window game=\$${1}_pid"
  }
  # Saves the picture under a name that says what it shows.
  snap() {
    [ -n "$shots" ] || return 0
    shot
    local taken; taken=$(grep "\"shot\"" "$trace" | tail -n 1 | sed "s/.*\"shot\":\"\([^\"]*\)\".*/\1/")
    cp "$taken" "$shots/$1.png"
  }
  # Types text into the window as a program does: faster than the game'"'"'s frames.
  type_text() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool type --window "$window" --delay 1 "$1"
    sleep 0.3
  }
  # Clicks where the notice'"'"'s OK stands until it takes the click (the notice is up).
  notice_up() {
    local before i
    before=$(grep -c "\"button\":\"OK\"" "$trace" || true)
    for i in $(seq 1 $((patience * 4))); do
      xdotool mousemove --window "$window" 640 440 click 1
      sleep 0.25
      [ "$(grep -c "\"button\":\"OK\"" "$trace" || true)" -gt "$before" ] && return 0
      grep "\"type\":\"press\"" "$trace" | tail -n 1 | grep -q "\"button\":\"LanHost" &&
        fail "another game hosted on this network was listed where the notice stands (the walk wants a network of its own)"
    done
    fail "no notice came up"
  }
  # Presses a battle control: the trace tells whether the game took it.
  pressed_count() { grep "\"type\":\"press\"" "$trace" | grep "\"button\":\"$1\"" | grep -c "\"accepted\":true" || true; }

  launch host
  first_start
  launch client
  first_start

  # The joining player first: nobody hosts yet.
  use client
  snap main_menu
  press MultiplayerButton 940 310
  scene "MultiplayerSelection"; snap selection
  press JoinPageButton 640 380
  type_text "127.0.0.1"
  snap join_page
  press JoinButton 640 320
  # The client starts after a short wait (under a second) and gives up 5 s later: until then the
  # notice is not up and its OK takes no click.
  sleep 4.6
  press OK 640 440 refused
  sleep 2
  snap cannot_find_server
  notice_up
  # Up in time: the game counts its seconds in frames (a loaded machine draws fewer a second), so
  # its trace tells how long it waited by its own clock (the first click on OK comes a moment
  # after the notice).
  waited=$(awk "/\"button\":\"JoinButton\"/ { j = \$0 } /\"button\":\"OK\"/ { o = \$0 } END {
    match(j, /\"t\":[0-9.]+/); tj = substr(j, RSTART + 4, RLENGTH - 4)
    match(o, /\"t\":[0-9.]+/); to = substr(o, RSTART + 4, RLENGTH - 4)
    printf \"%.2f\", to - tj }" "$trace")
  awk -v w="$waited" "BEGIN { exit !(w < 10) }" ||
    fail "the cannot-find-server notice was not up $waited game seconds after Join"
  echo "cannot-find-server notice up within $waited game seconds of Join"

  # The other hosts: alone in the lobby.
  use host
  press MultiplayerButton 940 310
  scene "MultiplayerSelection"
  press HostButton 640 300
  scene "MultiplayerLobby"; snap lobby_host_alone
  # Alone: the start button takes no click.
  press StartButton 640 510 refused

  # The typed address joins (a lost key would leave an address nobody hosts at).
  use client
  press JoinButton 640 320
  scene "MultiplayerLobby"; snap lobby_client
  # The client leaves the lobby: both devices are back on the selection screen with the notice.
  press BackButton 640 590
  scene "MultiplayerSelection"; snap connection_lost
  press OK 640 440
  use host
  scene "MultiplayerSelection"
  press OK 640 440
  press HostButton 640 300
  scene "MultiplayerLobby"
  # This time from the games heard on the network: the host is listed, a click joins it.
  use client
  press JoinPageButton 640 380
  # Hosts announce themselves once a second.
  sleep 2.5
  snap join_games_heard
  for i in $(seq 1 $((patience * 2))); do
    xdotool mousemove --window "$window" 640 440 click 1; sleep 0.5
    grep "\"type\":\"press\"" "$trace" | tail -n 1 | grep -q "\"button\":\"LanHost0\"" && break
  done
  grep "\"type\":\"press\"" "$trace" | tail -n 1 | grep -q "\"button\":\"LanHost0\"" ||
    fail "the host was never listed among the games on this network"
  scene "MultiplayerLobby"
  use host
  grep -c "peer .* joined" "$work/out-host.txt" | grep -q "^2$" || fail "the game heard on the network was not this host'"'"'s"
  snap lobby_host
  press StartButton 640 510
  scene "MultiplayerLevelTemplate"
  use client
  scene "MultiplayerLevelTemplate"
  # Nobody has pressed anything: no unit is on the field (the window'"'"'s player fights its side
  # itself, no built-in player for it).
  use host
  sleep 2
  grep -q "\"type\":\"spawn\"" "$trace" && fail "units came on the field that nobody made"
  snap battle_host_start

  # Each player makes units with its buttons; the host'"'"'s own arrive in its trace.
  press CreateRiflemenOn 56 670
  use client
  press CreateRiflemenOn 56 670
  use host
  for i in $(seq 1 $((patience * 10))); do
    [ "$(grep -c "\"type\":\"spawn\"" "$trace" || true)" -ge 8 ] && break; sleep 0.1
  done
  [ "$(grep -c "\"type\":\"spawn\"" "$trace" || true)" -ge 8 ] ||
    fail "the host made $(grep -c "\"type\":\"spawn\"" "$trace" || true) units for both players'"'"' presses, not 4 + 4"
  sleep 3
  snap battle_host
  use client
  snap battle_client

  # The host'"'"'s player keeps making units whenever its buttons have recharged (the ordinary ones
  # recharge together) and orders the trenches its men hold on, scrolling the field back and forth
  # with the arrow keys to reach them; the client'"'"'s player makes none more.
  use host
  trenches=$(grep "\"type\":\"startup\"" "$trace" | tail -n 1 | sed -n "s/.*\"trenches\":\[\([^]]*\)\].*/\1/p" | tr , " ")
  [ -n "$trenches" ] || trenches="-6 6"
  started=$(date +%s) round=0
  while ! grep -q "Networked battle over" "$work/out-host.txt"; do
    if [ $(( $(date +%s) - started )) -ge "$longest_battle" ]; then
      snap unfinished_host; use client; snap unfinished_client
      fail "the battle did not end within $longest_battle s"
    fi
    xdotool mousemove --window "$window" 56 670 click 1; sleep 0.3
    cam=$(grep "\"camera\"" "$trace" | tail -n 1 | sed "s/.*\"camera\":\([-0-9.e]*\).*/\1/")
    for x in $trenches; do
      # 90 pixels a unit; a trench only where it is in view.
      sx=$(awk -v x="$x" -v c="${cam:-0}" "BEGIN { s = 640 + (x - c) * 90; if (s >= 100 && s <= 1180) printf \"%d\", s }")
      [ -n "$sx" ] && { xdotool mousemove --window "$window" "$sx" 410 click 1; sleep 0.3; }
    done
    round=$((round + 1))
    if [ $((round % 2)) = 0 ]; then key=Left; else key=Right; fi
    xdotool keydown --window "$window" "$key"; sleep 0.8; xdotool keyup --window "$window" "$key"
  done
  sleep 1
  grep -q "Networked battle over: victory" "$work/out-host.txt" || fail "the host did not win: $(grep "Networked battle over" "$work/out-host.txt")"
  for i in $(seq 1 $((patience * 10))); do grep -q "Networked battle over" "$work/out-client.txt" && break; sleep 0.1; done
  grep -q "Networked battle over: defeat" "$work/out-client.txt" || fail "the client did not show the defeat screen"
  echo "battle over after $(( $(date +%s) - started )) s"
  use host; snap victory_host
  use client; snap defeat_client
  # Leaving the end screen closes the game for both.
  press Menu 760 530
  scene "MultiplayerSelection"
  use client
  scene "MultiplayerSelection"
' bash "$bin" "$work" "$shots" "$(dirname "$(realpath "$0")")"
echo "multiplayer walk passed"
