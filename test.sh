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
# result, the errors of a failed build and the failed tests. The summary at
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
build "release build" build/release "$logs/release-build.log" "${release[@]}"
say "release build"
begin "release tests"
tests "release tests" release-tests ctest --test-dir build/release "${ctest_opts[@]}" -LE desktop
say "release tests"

# The sanitizer build compiles while the desktop tests run (they mostly wait
# for the display), at a lower priority so that the tests keep their pace.
begin "desktop tests, with the sanitizer build beside them"
( renice -n 10 -p "$BASHPID" > /dev/null
  CXX=clang++-14 build "sanitizer build" build/asan "$logs/asan-build.log" "${sanitizer[@]}" ) &
asan_build=$!
trap 'kill "$asan_build" 2>/dev/null' EXIT
tests "desktop tests" desktop-tests bash tools/desktop-tests.sh build/release
say "desktop tests"
wait "$asan_build"
trap - EXIT
say "sanitizer build"
begin "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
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
