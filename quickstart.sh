#!/usr/bin/env bash
# Installs what is missing, builds zanto in Release and runs an example.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZANTO_BUILD_TESTS=OFF
cmake --build build/release -j "$jobs"
cd examples
../build/release/app/zanto -BATCH territory-annual.inp
