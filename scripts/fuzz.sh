#!/usr/bin/env bash
# Fuzzes the decoders of outside input with libFuzzer: the scenario parser, the stored
# settings' loader and the network messages a host and a client take from a peer, each from its
# seed corpus in fuzz/corpus/ and its words in fuzz/TARGET.dict, all targets at once.
#   fuzz.sh [--runs N | --seconds S] [TARGET...]   (default: --runs 20000, every target)
# Builds them with clang++ in build-fuzz/. New inputs that reach new code are kept in
# build-fuzz/corpus/TARGET; an input that crashes is written to build-fuzz/findings/TARGET/ and
# the script fails. Without clang++ or libFuzzer it says so and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=(-runs=20000)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) budget=(-runs="$2"); shift 2 ;;
    --seconds) budget=(-max_total_time="$2"); shift 2 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(scenario store net)

compiler=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$compiler" ]; then
  echo "fuzzing skipped: clang++ is not installed (scripts/setup.sh installs it)"
  exit 0
fi
dir=build-fuzz
mkdir -p "$dir"
log="$PWD/$dir/build.log"
probe="$dir/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$compiler" -fsanitize=fuzzer "$probe" -o "$dir/probe" >"$log" 2>&1; then
  echo "fuzzing skipped: $compiler cannot link libFuzzer (libclang-rt-14-dev; see $log)"
  exit 0
fi
if ! { cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNML_FUZZ=ON &&
       cmake --build "$dir" --parallel "$(nproc)"; } >"$log" 2>&1; then
  echo "fuzz.sh: building the fuzz targets failed; the full output is in $log" >&2
  tail -n 20 "$log" >&2
  exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
pids=()
for t in "${targets[@]}"; do
  [ -x "$dir/${t}_fuzz" ] || { echo "fuzz.sh: no fuzz target \"$t\" (scenario, store, net)" >&2; exit 2; }
  mkdir -p "$dir/corpus/$t" "$dir/findings/$t"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  "$dir/${t}_fuzz" "${budget[@]}" "${dict[@]}" -artifact_prefix="$dir/findings/$t/" \
    "$dir/corpus/$t" "fuzz/corpus/$t" >"$dir/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$dir/$t.log" | tail -n 1 |
      sed 's/Done \([0-9]*\) runs in \([0-9]*\).*/\1 inputs in \2 s, no finding/')"
  else
    failed=1
    echo "fuzz $t: FOUND A FAULT; the input is in $dir/findings/$t/, the report in $dir/$t.log" >&2
    grep -m 3 -E 'ERROR|runtime error|accepted a scenario|did not load back' "$dir/$t.log" >&2 || true
  fi
done
exit "$failed"
