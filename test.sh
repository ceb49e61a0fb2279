#!/usr/bin/env bash
# Builds and runs the whole test suite: a Release build with g++, its desktop
# tests on their own under a virtual display, then a second build with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer (table index checks
# on, without the desktop platform), so the code is checked by both compilers.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZANTO_WERROR=ON -DZANTO_SANITIZE=OFF \
  -DZANTO_BUILD_TESTS=ON -DZANTO_BUILD_BENCH=ON -DZANTO_BUILD_FUZZ=OFF -DZANTO_DESKTOP=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure --no-tests=error --timeout 3600 -j "$jobs" -LE desktop

# The sanitizer build runs while the desktop tests do (they mostly wait for
# the display), at a lower priority so that the tests keep their pace; its
# output follows theirs.
CXX=clang++-14 cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DZANTO_WERROR=ON -DZANTO_SANITIZE=ON \
  -DZANTO_BUILD_TESTS=ON -DZANTO_BUILD_BENCH=OFF -DZANTO_BUILD_FUZZ=OFF -DZANTO_DESKTOP=OFF
nice -n 10 cmake --build build/asan -j "$jobs" > build/asan/build.log 2>&1 &
asan_build=$!
trap 'kill "$asan_build" 2>/dev/null || true' EXIT

# The desktop tests: real windows, one at a time, on a virtual screen with a
# window manager (real decorations and focus) and real input events.
desktop=0
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" sh -c \
  'openbox >/dev/null 2>&1 & wm=$!; sleep 1
   ctest --test-dir build/release --output-on-failure --no-tests=error -L desktop -j1; rc=$?; kill $wm; exit $rc' \
  || desktop=$?

built=0
wait "$asan_build" || built=$?
trap - EXIT
cat build/asan/build.log
[ "$desktop" -eq 0 ] || { echo "desktop tests failed" >&2; exit "$desktop"; }
[ "$built" -eq 0 ] || { echo "sanitizer build failed" >&2; exit "$built"; }

ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure --no-tests=error --timeout 3600 -j "$jobs"
