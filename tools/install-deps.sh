#!/usr/bin/env bash
# Installs the Debian packages that the build, every pass of test.sh, the
# desktop tests and the calibration report need, only those missing. The
# output of apt goes to build/logs/install-deps.log; the console gets one
# line, and the end of the log when the installation fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The build: cmake, g++, GoogleTest and Google Benchmark; Python 3 runs the
# generator of the built-in tables and the golden-report test; clang 14 with
# its sanitizer and libFuzzer runtime builds the sanitizer pass. The desktop
# platform needs wxWidgets 3.2, and GTK's loader of SVG images (the theme
# draws the marks of radio buttons and check boxes from SVG files; without
# the loader it draws none and warns on standard error); its tests run
# under a virtual X display (xvfb-run, which needs xauth) with the openbox
# window manager, drive the program with X events (xdotool), read the
# windows' state as the window manager sets it and their place as the X
# server has it (xprop and xwininfo, in x11-utils) and take pictures of the
# screen (import, in imagemagick). The calibration report of the built-in data
# (tools/datagen/calibrate.py) draws its plots with matplotlib. The test of
# a stop while the reports are put in place stops the program with strace.
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev python3 clang-14 libclang-rt-14-dev
          libwxgtk3.2-dev librsvg2-common xvfb xauth openbox xdotool x11-utils imagemagick python3-matplotlib strace)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages ${missing[*]}; run as root, or install sudo" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
mkdir -p build/logs
log=build/logs/install-deps.log
# On a minimal Debian 12 that is 358 new packages and 14 upgraded: 1.7 GB,
# and 354 MB of package files downloaded into apt's cache.
echo "Installing ${#missing[@]} missing packages and what they need (log: $log): ${missing[*]}"
# Downloads are tried again when the network fails.
apt=(apt-get -o Acquire::Retries=5 -o DPkg::Lock::Timeout=600)
if ! { "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" update &&
       "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends \
         "${missing[@]}"; } > "$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "install-deps: the installation failed (whole log: $log)" >&2
  exit 1
fi
grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$log" || true
