#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

# The desktop platform needs wxWidgets 3.2; its tests run under a virtual
# X display (xvfb-run needs xauth) with a window manager, drive the program
# with X events (xdotool) and take pictures of the screen (imagemagick). The
# calibration report of the built-in data (tools/datagen/calibrate.py) draws
# its plots with matplotlib.
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev python3 clang-14 libclang-rt-14-dev
          libwxgtk3.2-dev xvfb xauth openbox xdotool imagemagick python3-matplotlib)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
