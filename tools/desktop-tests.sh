#!/usr/bin/env bash
# The desktop tests (real windows), one at a time, on a virtual screen of
# 1280 x 1024 pixels at 96 dpi under the openbox window manager (real
# decorations, focus and Alt+Tab), driven with real X input events:
#
#   tools/desktop-tests.sh [BUILD_FOLDER] [CTEST_OPTIONS...]
#
# BUILD_FOLDER is build/release when not given; the options go to ctest
# (test.sh adds its result files). Screenshots go to BUILD_FOLDER/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
if [ $# -gt 0 ]; then build=$1; shift; fi

# Each program with its Debian package (tools/install-deps.sh installs them).
missing=()
for tool in xvfb-run:xvfb xauth:xauth openbox:openbox; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool%%:*} (Debian package ${tool#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
  printf 'desktop tests: not installed: %s; tools/install-deps.sh installs what is missing\n' "${missing[*]}" >&2
  exit 1
fi

# On the virtual display: openbox first, the tests once it has started (it
# runs its start-up command when it manages the screen).
ready=$(mktemp -u)
trap 'rm -f "$ready"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
  build=$1 ready=$2
  shift 2
  openbox --startup "touch $ready" >/dev/null 2>&1 &
  wm=$!
  # (waited for while openbox runs, however slowly a machine busy with other
  # work starts it; ten minutes at most)
  for _ in $(seq 6000); do
    [ -e "$ready" ] || ! kill -0 "$wm" 2>/dev/null && break
    sleep 0.1
  done
  if [ ! -e "$ready" ]; then
    if kill -0 "$wm" 2>/dev/null; then
      echo "desktop tests: openbox did not start on the virtual display within ten minutes" >&2
      kill "$wm" 2>/dev/null
    else
      echo "desktop tests: openbox ended before it started on the virtual display" >&2
    fi
    exit 1
  fi
  rc=0
  ctest --test-dir "$build" --output-on-failure --no-tests=error -L desktop -j1 "$@" || rc=$?
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  exit "$rc"' desktop-tests "$build" "$ready" "$@"
