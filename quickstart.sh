#!/usr/bin/env bash
# Installs what is missing (tools/install-deps.sh: the packages of the whole
# test suite too), builds the program zanto and its desktop program
# zanto-desktop in Release and runs the example examples/territory-annual.inp
# unattended. The build folder is configured as test.sh configures it, so a
# later ./test.sh goes on from what was built here; the tests and benchmarks
# are built by test.sh or on request (cmake --build build/release --target NAME).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build/logs
log=build/logs/quickstart-build.log
echo "Building zanto and zanto-desktop in build/release (log: $log) ..."
if ! { cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZANTO_WERROR=ON -DZANTO_SANITIZE=OFF \
         -DZANTO_BUILD_TESTS=ON -DZANTO_BUILD_BENCH=ON -DZANTO_BUILD_FUZZ=OFF -DZANTO_DESKTOP=ON &&
       cmake --build build/release -j "$jobs" --target zanto; } > "$log" 2>&1; then
  grep -E -A3 'error:|undefined reference|CMake Error|\*\*\* ' "$log" | head -n 60 >&2
  echo "quickstart: the build failed (whole log: $log)" >&2
  exit 1
fi

input=territory-annual.inp
echo "Running build/release/app/zanto -BATCH $input in examples/ ..."
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
rc=0
(cd examples && ../build/release/app/zanto -BATCH "$input") || rc=$?

# What the run wrote, and where.
mapfile -t written < <(find examples -maxdepth 1 -type f -newer "$stamp" | sort)
input_log=examples/${input%.inp}.log
reports=() main_logs=()
for f in "${written[@]}"; do
  case $f in
    "$input_log" | *.lock) ;;
    *.log) main_logs+=("$f") ;;
    *) reports+=("$f") ;;
  esac
done
echo
echo "Reports: ${reports[*]:-none}"
echo "Logs: $input_log (the input file's), ${main_logs[*]:-none} (the run's main log)"
echo "The warnings \"... tech group fractions sum to 0.000000 for <year> model year and vehicle class <n>\"" \
     "are expected: each names a model year or vehicle class without vehicles, which the run skips."
if [ "$rc" -ne 0 ]; then
  echo "quickstart: the run failed (exit status $rc); its log says why" >&2
  exit "$rc"
fi
echo "quickstart: done. ./test.sh builds and runs the whole test suite."
