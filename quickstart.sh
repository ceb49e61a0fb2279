#!/usr/bin/env bash
# Installs what is missing (tools/install-deps.sh: the packages of the whole
# test suite too), builds the program zanto and its desktop program
# zanto-desktop in Release and runs the example examples/territory-annual.inp
# unattended. The build folder is configured as test.sh configures it, so a
# later ./test.sh goes on from what was built here; the tests and benchmarks
# are built by test.sh or on request (cmake --build build/release --target NAME).
#
# The run's whole console goes to build/logs/quickstart-run.log; the console
# here shows its summary: the run's result, the reports and logs it wrote,
# the count of the expected technology-fraction warnings with the classes and
# model years they name, and every other warning or error in full.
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
run_log=build/logs/quickstart-run.log
echo "Running build/release/app/zanto -BATCH $input in examples/ (its console: $run_log) ..."
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
rc=0
(cd examples && ../build/release/app/zanto -BATCH "$input") > "$run_log" 2>&1 || rc=$?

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

# The input file's result as the main log records it.
result=
if [ ${#main_logs[@]} -gt 0 ]; then
  result=$(awk -v file="File: $input" 'found { sub(/^ +Result: /, ""); print; exit } $0 == file { found = 1 }' \
             "${main_logs[0]}")
fi
echo
echo "Result: ${result:-not recorded in a main log} (exit status $rc)"
echo "Reports: ${reports[*]:-none}"
echo "Logs: $input_log (the input file's), ${main_logs[*]:-none} (the run's main log)"

# The console's warnings and errors. A message is its first line ("Warning
# from <routine>:", "ERROR from <routine>:", "ERROR: ...") and the indented
# lines after it. The warnings "Exhaust tech group fractions sum to 0.000000
# for <year> model year and vehicle class <n>" (with the line "Normalizing
# total to sum to 100.00" after them) are counted, with the model years of
# each class; every other warning or error is shown as it stands.
awk '
  # Numbers as ranges: "1975 1976 1977 1990" -> "1975-1977, 1990".
  function ranges(list,   n, v, i, out, first, last) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) {
      if (i == 1 || v[i] != last + 1) {
        if (i > 1) out = out (first == last ? first : first "-" last) ", "
        first = v[i]
      }
      last = v[i]
    }
    return out (first == last ? first : first "-" last)
  }
  function flush(   w, n) {
    if (head == "") return
    if (head == "Warning from Check_Tech_Fracs:" &&
        body ~ /^  Exhaust tech group fractions sum to 0\.000000 for [0-9]+ model year and vehicle class [0-9]+$/) {
      n = split(body, w, " ")
      years[w[n]] = years[w[n]] " " w[9]
      expected++
    } else {
      other = other head "\n" lines
      others++
    }
    head = ""; body = ""; lines = ""
  }
  /^(ERROR|Warning|SYSERROR)( from .*:$|: )/ { flush(); head = $0; next }
  head != "" && (/^  / || (head == "Warning from Check_Tech_Fracs:" && $0 == "Normalizing total to sum to 100.00")) {
    if (body == "") body = $0
    lines = lines $0 "\n"
    next
  }
  { flush() }
  END {
    flush()
    if (expected > 0) {
      print "Expected warnings: " expected " \"Exhaust tech group fractions sum to 0.000000 for <year> model year" \
            " and vehicle class <n>\","
      print "  one for each class and model year without an exhaust technology group, which the run skips:"
      # The classes with the same model years on one line.
      for (c = 1; c <= 21; c++) {
        if (!(c in years)) continue
        r = ranges(substr(years[c], 2))
        if (!(r in classes)) order[++groups] = r
        classes[r] = classes[r] " " c
      }
      for (g = 1; g <= groups; g++) {
        cs = substr(classes[order[g]], 2)
        print "  " (cs ~ / / ? "classes " : "class ") ranges(cs) ": " order[g]
      }
    }
    if (others == 0) print "Other warnings and errors: none"
    else printf "Other warnings and errors (%d):\n%s", others, other
  }
' "$run_log"

if [ "$rc" -ne 0 ]; then
  echo "quickstart: the run failed (exit status $rc); the messages above and $input_log say why" >&2
  exit "$rc"
fi
echo "quickstart: done. ./test.sh builds and runs the whole test suite."
