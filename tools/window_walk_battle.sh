# Sourced inside the virtual X server after window_walk_steps.sh: plays the battle on screen to a
# win as a player with a mouse does, reading the field from the game's own trace (who sits in which
# trench), making riflemen whenever their button has recharged, sending a trench's men on once
# they outnumber those ahead, and locking the trenches behind the front so newcomers walk on.
# Where things are on a 1280x720 window: 90 pixels a unit, the riflemen button at the bottom left,
# the ground under the trenches at 410 pixels and their locks at 275.
ppu=90
rifles_x=56 rifles_y=670
ground_y=410 lock_y=275
# Seconds the riflemen's button takes to recharge, and the longest battle the walk waits for.
rifles_recharge=12
longest_battle=${WALK_LONGEST_BATTLE:-420}
# Men in a trench before they go on to an empty one, the edge they need over a held one, and the
# seconds a front may stand before that edge is one man less (a standing front costs men too).
advance_empty=8 advance_edge=3 trench_limit=10 boldness_period=30

# The field as the trace tells it, one line: game time, winner (or -), trench count, then per
# trench its x, our men, their men and whether ours ever entered it (its lock is shown from then).
field() {
  awk '
    function num(key) {
      if (!match($0, "\"" key "\":-?[0-9.]+")) return ""
      return substr($0, RSTART + length(key) + 3, RLENGTH - length(key) - 3)
    }
    # A restarted battle starts over: only what came after its last startup counts.
    /"type":"startup"/ {
      match($0, /"trenches":\[[^]]*\]/); list = substr($0, RSTART + 12, RLENGTH - 13)
      n = split(list, xs, ","); t = ""; winner = ""
      split("", ours); split("", at); split("", entered)
    }
    /"t":/ { t = num("t") }
    /"type":"spawn"/ { id = num("id"); ours[id] = ($0 ~ /"side":"player"/); at[id] = -1 }
    /"type":"enterTrench"/ {
      id = num("id"); at[id] = num("trench"); if (ours[id]) entered[at[id]] = 1
    }
    /"type":"leaveTrench"/ { at[num("id")] = -1 }
    /"type":"death"/ { delete at[num("id")] }
    /"type":"gameOver"/ { match($0, /"winner":"[a-z]*"/); winner = substr($0, RSTART + 10, RLENGTH - 11) }
    END {
      for (id in at) if (at[id] >= 0) { if (ours[id]) o[at[id]]++; else e[at[id]]++ }
      printf "%s %s %d", (t == "" ? 0 : t), (winner == "" ? "-" : winner), n
      for (i = 1; i <= n; i++) printf " %s %d %d %d", xs[i], o[i - 1], e[i - 1], entered[i - 1]
      printf "\n"
    }' "$trace"
}

camera() { grep "\"camera\"" "$trace" | tail -n 1 | sed 's/.*"camera":\([-0-9.e]*\).*/\1/'; }
# The screen x of a world x, or nothing when it is not in view (with a margin for a tap).
screen_x() {
  awk -v x="$1" -v c="$(camera)" -v p="$ppu" \
    'BEGIN { s = 640 + (x - c) * p; if (s >= 60 && s <= 1220) printf "%d\n", s }'
}
# The arrow key that scrolls towards a world x.
scroll_key() {
  if awk -v x="$1" -v c="$(camera)" 'BEGIN { exit !(x < c) }'; then echo Left; else echo Right; fi
}
# Whether the trace tells the battle is over (the camera stands still on the end screen).
battle_over() { [ "$(field | cut -d' ' -f2)" != "-" ]; }
# Scrolls with the arrow keys until the world x is in view (the camera's moves are traced). On a
# loaded machine a poll of the trace can take long enough for the camera to run past the point,
# so it tries again from where the camera stopped, turning back if it overshot; should that keep
# happening, it goes on in short taps, each of which moves the camera only a little however slow
# the polls are.
look_at() {
  local key i attempt
  for attempt in 1 2 3 4; do
    [ -n "$(screen_x "$1")" ] && return 0
    battle_over && return 1
    key=$(scroll_key "$1")
    xdotool keydown --window "$window" "$key"
    local last="" now stalled=0
    for i in $(seq 1 $((patience * 20))); do
      now=$(camera)
      awk -v x="$1" -v c="$now" -v p="$ppu" \
        'BEGIN { exit !((x - c) * p > -400 && (x - c) * p < 400) }' && break
      # The camera stops at the field's ends: what is not near the middle by then never will be.
      if [ "$now" = "$last" ]; then stalled=$((stalled + 1)); else stalled=0; fi
      [ "$stalled" -ge 20 ] && break
      last=$now
      sleep 0.05
    done
    xdotool keyup --window "$window" "$key"
    sleep 0.2
  done
  for attempt in $(seq 1 80); do
    [ -n "$(screen_x "$1")" ] && return 0
    battle_over && return 1
    key=$(scroll_key "$1")
    xdotool keydown --window "$window" "$key"
    sleep 0.1
    xdotool keyup --window "$window" "$key"
    sleep 0.2
  done
  [ -n "$(screen_x "$1")" ] && return 0
  # A battle that ended while the camera was on its way leaves nothing to click.
  battle_over && return 1
  fail "the camera never brought x $1 into view"
}
# Clicks the field at a world x and a screen y, and checks the game took it as a tap there.
tap_at() {
  look_at "$1" || return 0
  local sx i; sx=$(screen_x "$1")
  local before; before=$(grep -c "\"tap\"" "$trace" || true)
  xdotool mousemove --window "$window" "$sx" "$2" click 1
  for i in $(seq 1 $((patience * 10))); do
    [ "$(grep -c "\"tap\"" "$trace" || true)" -gt "$before" ] && break; sleep 0.05
  done
  grep "\"tap\"" "$trace" | tail -n 1 | grep -q "\"screen\":\\[$sx,$2\\]" ||
    fail "the click at $sx,$2 was no tap on the field"
}

# Presses the riflemen's button once it should have recharged and checks the trace: made (their
# game time in $last_rifles), or no press at all while the button still recharges (the game's
# clock and the script's sleeps differ a little; a control that cannot be pressed takes no click).
press_rifles() {
  local before pressed i
  before=$(grep -c "\"type\":\"press\"" "$trace" || true)
  xdotool mousemove --window "$window" "$rifles_x" "$rifles_y" click 1
  for i in $(seq 1 40); do
    [ "$(grep -c "\"type\":\"press\"" "$trace" || true)" -gt "$before" ] && break; sleep 0.05
  done
  [ "$(grep -c "\"type\":\"press\"" "$trace" || true)" -gt "$before" ] || return 0
  pressed=$(grep "\"type\":\"press\"" "$trace" | tail -n 1)
  echo "$pressed" | grep -q "\"button\":\"CreateRiflemenOn\"" || fail "the riflemen button was not pressed"
  echo "$pressed" | grep -q "\"accepted\":true" || fail "the riflemen button refused: $pressed"
  last_rifles=$(echo "$pressed" | sed 's/.*"t":\([0-9.]*\).*/\1/')
}

# The trench's men go on (a tap just behind its middle, where they stand), or its lock changes.
send_on() { tap_at "$(awk -v x="$1" 'BEGIN { print x - 0.2 }')" "$ground_y"; }
toggle_lock() { tap_at "$1" "$lock_y"; }
# A trench's lock shows (and takes a click) unless the enemy holds it: none of ours there, some of
# theirs. The state's fields of trench i: x, ours, theirs, entered.
lock_shown() { [ "${state[4 + 4 * $1]}" -gt 0 ] || [ "${state[5 + 4 * $1]}" = 0 ]; }

# Plays until the trace tells the battle is over: status 0 when the player won, 1 when lost.
win_battle() {
  local last_rifles=-100 locked=() state t winner n front_was=-1 front_since=0 i
  while :; do
    state=($(field))
    t=${state[0]} winner=${state[1]} n=${state[2]}
    [ "$winner" = player ] && return 0
    [ "$winner" = "-" ] || { echo "the battle was lost at $t s"; return 1; }
    awk -v t="$t" -v l="$longest_battle" 'BEGIN { exit !(t > l) }' &&
      fail "no winner after $t s of battle: $(field)"
    if awk -v t="$t" -v l="$last_rifles" -v r="$rifles_recharge" 'BEGIN { exit !(t >= l + r) }'; then
      press_rifles
    fi
    # The front: the farthest trench our men hold.
    local front=-1
    for ((i = 0; i < n; i++)); do [ "${state[4 + 4 * i]}" -gt 0 ] && front=$i; done
    [ "$front" = "$front_was" ] || { front_was=$front; front_since=$t; }
    # A locked trench at or past the front would let the men walk by where they must hold; only
    # the last one, once held, stays locked so those coming up walk on to the enemy's edge.
    for ((i = 0; i < n; i++)); do
      if [ "${locked[$i]:-0}" = 1 ] && [ "$i" -ge "$front" ] && lock_shown "$i" &&
        ! { [ "$i" = "$front" ] && [ "$i" = $((n - 1)) ]; }; then
        toggle_lock "${state[3 + 4 * i]}"; locked[$i]=0
      fi
    done
    if [ "$front" -ge 0 ]; then
      local x=${state[3 + 4 * front]} ours=${state[4 + 4 * front]} go=0
      if [ "$front" = $((n - 1)) ]; then
        [ "${locked[$front]:-0}" = 1 ] || ! lock_shown "$front" ||
          { toggle_lock "$x"; locked[$front]=1; }
      else
        local theirs=${state[5 + 4 * (front + 1)]} edge
        edge=$(awk -v e="$advance_edge" -v t="$t" -v s="$front_since" -v p="$boldness_period" \
          'BEGIN { printf "%d\n", e - int((t - s) / p) }')
        if [ "$theirs" -gt 0 ]; then
          { [ "$ours" -ge $((theirs + edge)) ] || [ "$ours" -ge "$trench_limit" ]; } && go=1
        else
          [ "$ours" -ge "$advance_empty" ] && go=1
        fi
      fi
      if [ "$go" = 1 ]; then send_on "$x"; fi
      # The men behind the front move up to it, and newcomers walk past the trenches behind.
      for ((i = 0; i < front; i++)); do
        if [ "${state[4 + 4 * i]}" -gt 0 ]; then send_on "${state[3 + 4 * i]}"; fi
        if [ "${state[6 + 4 * i]}" = 1 ] && [ "${locked[$i]:-0}" != 1 ] && lock_shown "$i"; then
          toggle_lock "${state[3 + 4 * i]}"; locked[$i]=1
        fi
      done
    fi
    sleep 0.5
  done
}
