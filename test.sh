#!/usr/bin/env bash
# Builds and runs the whole test suite in five passes: a Release build with
# g++ and its tests; the desktop tests of that build on their own under a
# virtual display (tools/desktop-tests.sh), while a second build with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer (table index checks on,
# without the desktop platform) compiles beside them; then the tests of that
# build, so the code is checked by both compilers.
#
# Every pass runs whatever the passes before it gave. The output of each pass
# goes to its file under build/logs/test/; the console shows each pass's
# result, the errors of a failed build and the failed tests, and while a pass
# runs a line at least every minute with how far it came (a build's per cent,
# the tests done so far of a test pass; ZANTO_PROGRESS_SECONDS sets how often). The summary at
# the end (also build/logs/test/summary.txt) gives each pass's result, time
# and counts, and the file of each failed test's output. Exit status 1 when a
# pass failed.
set -uo pipefail
cd "$(dirname "$0")"
start=$SECONDS
bash tools/install-deps.sh || { echo "test.sh: the packages could not be installed; no pass ran" >&2; exit 1; }
jobs=$(nproc 2>/dev/null || echo 2)
logs=build/logs/test
rm -rf "$logs"
mkdir -p "$logs"
passes=("release build" "release tests" "desktop tests" "sanitizer build" "sanitizer tests")

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# How often a running pass says how far it came, in seconds.
every=${ZANTO_PROGRESS_SECONDS:-50}

# progress_of KIND LOG: how far a pass came, from its output so far: a
# build's highest per cent, a test pass's count of tests done (and failed).
progress_of() {
  local kind=$1 log=$2
  if [ "$kind" = build ]; then
    local pc
    pc=$(grep -o '^\[ *[0-9]*%\]' "$log" 2>/dev/null | tr -dc '0-9\n' | sort -n | tail -n 1)
    if [ -n "$pc" ]; then echo "$pc% built"; else echo "configuring"; fi
  else
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ {
           split($1, n, "/"); done++; total = n[2]; if (index($0, "***")) failed++ }
         END { if (done == 0) print "no test done yet"
               else printf "%d of %d tests done, %d failed\n", done, total, failed }' "$log" 2>/dev/null
  fi
}

# ticker OWNER PASS KIND LOG: a line every $every seconds with how far the
# pass came, until it is ended (a TERM ends its wait at once) or the shell
# OWNER that started it is gone.
ticker() {
  local owner=$1 pass=$2 kind=$3 log=$4 t=$SECONDS sleeper=""
  trap '[ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null; exit 0' TERM
  while :; do
    sleep "$every" &
    sleeper=$!
    wait "$sleeper"
    kill -0 "$owner" 2>/dev/null || exit 0
    echo "  $pass: $(progress_of "$kind" "$log") ($(duration $((SECONDS - t))) so far)"
  done
}

# with_progress PASS KIND LOG COMMAND...: runs the command with a ticker beside it.
with_progress() {
  local pass=$1 kind=$2 log=$3 owner=$BASHPID tick rc=0
  shift 3
  ticker "$owner" "$pass" "$kind" "$log" &
  tick=$!
  "$@" || rc=$?
  kill "$tick" 2>/dev/null
  wait "$tick" 2>/dev/null
  return "$rc"
}

# record PASS STATUS SECONDS TEXT [LINES]: the pass's line in the summary
# (and the lines under it); STATUS 0 is a pass that passed.
record() {
  local result=ok
  [ "$2" -eq 0 ] || result=FAILED
  { printf '%-16s %-6s %8s  %s\n' "$1" "$result" "$(duration "$3")" "$4"
    [ -z "${5:-}" ] || printf '%s\n' "$5"; } > "$logs/${1// /-}.result"
}

# build PASS FOLDER LOG [CMAKE_OPTIONS...]: configures and builds, the output
# to the log; under the pass's line the compiler's and linker's errors and
# the targets that failed (at most 60 lines).
build() {
  local pass=$1 dir=$2 log=$3 t=$SECONDS rc=0 errors=""
  shift 3
  { cmake -S . -B "$dir" "$@" && cmake --build "$dir" -j "$jobs"; } > "$log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    errors=$(grep -E -A3 'error:|error [0-9]+:|undefined reference|CMake Error|\*\*\* |No rule to make' "$log" |
             head -n 60)
  fi
  record "$pass" "$rc" $((SECONDS - t)) "$log" "$errors"
}

# tests PASS NAME COMMAND...: runs a ctest command, its output to NAME.log and
# its results to NAME.xml; the counts on the pass's line, and under it each
# failed or skipped test with the file of its output (in NAME/).
tests() {
  local pass=$1 name=$2 t=$SECONDS rc=0 counts
  shift 2
  "$@" --output-junit "$PWD/$logs/$name.xml" --test-output-size-passed 50000000 \
    --test-output-size-failed 50000000 > "$logs/$name.log" 2>&1 || rc=$?
  counts=$(python3 tools/ctest_summary.py --junit "$logs/$name.xml" --out "$logs/$name") || rc=1
  record "$pass" "$rc" $((SECONDS - t)) "$(head -n 1 <<< "$counts")  ($logs/$name.log)" \
    "$(tail -n +2 <<< "$counts")"
}

begin() { echo "$1 ..."; }
say() { cat "$logs/${1// /-}.result"; }

release=(-DCMAKE_BUILD_TYPE=Release -DZANTO_WERROR=ON -DZANTO_SANITIZE=OFF -DZANTO_BUILD_TESTS=ON
         -DZANTO_BUILD_BENCH=ON -DZANTO_BUILD_FUZZ=OFF -DZANTO_DESKTOP=ON)
sanitizer=(-DCMAKE_BUILD_TYPE=Debug -DZANTO_WERROR=ON -DZANTO_SANITIZE=ON -DZANTO_BUILD_TESTS=ON
           -DZANTO_BUILD_BENCH=OFF -DZANTO_BUILD_FUZZ=OFF -DZANTO_DESKTOP=OFF)
ctest_opts=(--no-tests=error --timeout 3600 -j "$jobs")

echo "test.sh: ${#passes[@]} passes on $jobs processors, their output in $logs/"
begin "release build"
with_progress "release build" build "$logs/release-build.log" \
  build "release build" build/release "$logs/release-build.log" "${release[@]}"
say "release build"
begin "release tests"
with_progress "release tests" tests "$logs/release-tests.log" \
  tests "release tests" release-tests ctest --test-dir build/release "${ctest_opts[@]}" -LE desktop
say "release tests"

# The sanitizer build compiles while the desktop tests run (they mostly wait
# for the display), at a lower priority so that the tests keep their pace.
begin "desktop tests, with the sanitizer build beside them"
( renice -n 10 -p "$BASHPID" > /dev/null
  CXX=clang++-14 with_progress "sanitizer build" build "$logs/asan-build.log" \
    build "sanitizer build" build/asan "$logs/asan-build.log" "${sanitizer[@]}" ) &
asan_build=$!
trap 'kill "$asan_build" 2>/dev/null' EXIT
with_progress "desktop tests" tests "$logs/desktop-tests.log" \
  tests "desktop tests" desktop-tests bash tools/desktop-tests.sh build/release
say "desktop tests"
wait "$asan_build"
trap - EXIT
say "sanitizer build"
begin "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  with_progress "sanitizer tests" tests "$logs/asan-tests.log" \
  tests "sanitizer tests" asan-tests ctest --test-dir build/asan "${ctest_opts[@]}"
say "sanitizer tests"

# The summary: each pass in its order, its failed tests under it.
failed=0
{
  echo
  echo "==== test.sh summary: $(duration $((SECONDS - start))) on $jobs processors ===="
  for pass in "${passes[@]}"; do
    result="$logs/${pass// /-}.result"
    if [ -f "$result" ]; then
      cat "$result"
    else
      printf '%-16s %-6s\n' "$pass" "did not finish"
    fi
    [ -f "$result" ] && head -n 1 "$result" | grep -q '^.\{16\} ok ' || failed=$((failed + 1))
  done
  if [ "$failed" -eq 0 ]; then
    echo "test.sh: all ${#passes[@]} passes passed"
  else
    echo "test.sh: $failed of ${#passes[@]} passes FAILED"
  fi
} > "$logs/summary.txt"
cat "$logs/summary.txt"
[ "$failed" -eq 0 ]
