# Sourced by the set-up, play and test scripts: each step says one line ("building…"), and what its
# commands print goes to a log file whose path is given when a step fails. Scripts that call one
# another share the log of the first (NML_LOG); build-logs/SCRIPT.log unless it is set.
if [ -z "${NML_LOG:-}" ]; then
  NML_LOG="$PWD/build-logs/$(basename "$0" .sh).log"
  mkdir -p "$(dirname "$NML_LOG")"
  : >"$NML_LOG"
fi
export NML_LOG
step_output="$NML_LOG.step"

# step "what it does…" COMMAND [ARG...]: runs the command with its output in the log; stops the
# script with the log's path (and its last lines; all of it under CI) if the command fails.
step() {
  local title=$1
  shift
  echo "$title"
  echo "== $title" >>"$NML_LOG"
  local status=0
  "$@" >"$step_output" 2>&1 || status=$?
  cat "$step_output" >>"$NML_LOG"
  if [ "$status" -ne 0 ]; then
    echo "failed: ${title%…} (exit status $status); the full output is in $NML_LOG" >&2
    if [ -n "${CI:-}" ]; then
      cat "$step_output" >&2
    else
      tail -n 30 "$step_output" | sed 's/^/  /' >&2
    fi
    rm -f "$step_output"
    exit 1
  fi
}

# step_show PATTERN: prints the lines of the last step's output that match (its summary).
step_show() {
  grep -E "$1" "$step_output" || true
}
