#!/usr/bin/env bash
# Installs what is missing, builds the zanto program (nothing else) in Release
# and runs an example. The folder is configured as test.sh configures it, so a
# later ./test.sh reuses what was built here; the tests and benchmarks are
# built by test.sh or on request (cmake --build build/release --target NAME).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZANTO_WERROR=ON -DZANTO_SANITIZE=OFF \
  -DZANTO_BUILD_TESTS=ON -DZANTO_BUILD_BENCH=ON -DZANTO_BUILD_FUZZ=OFF -DZANTO_DESKTOP=ON
cmake --build build/release -j "$jobs" --target zanto
cd examples
../build/release/app/zanto -BATCH territory-annual.inp
