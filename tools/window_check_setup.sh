# Sourced by the window checks: the game binary from $1, a skip (77) where there is no virtual X
# server or xdotool, a scratch folder $work removed at the end that is also the run's data home (a
# fresh store that never touches the player's own settings), and silent audio.
bin=$(realpath "$1")
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped: xvfb-run and xdotool are needed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work"
export SDL_AUDIODRIVER=dummy
# In a sanitizer build the X server's GL and D-Bus clients keep allocations to the end of the
# process; the game's own memory is leak-checked by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
