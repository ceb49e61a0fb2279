#!/usr/bin/env python3
"""The result of one test pass of test.sh, from the JUnit file CTest wrote.

Prints the pass's counts on one line: the CTest tests passed, failed and
skipped, and the GoogleTest tests they ran and skipped (a suite is one CTest
test). Then one line per failed or skipped test, with the file that holds
its output (written into the output folder). Exit status 1 when a test
failed or did not run, or there was no test; 2 when the file cannot be
read. Skipped tests are listed but fail nothing.

    ctest_summary.py --junit PASS.xml --out FOLDER
"""

import argparse
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

# CTest marks a test that skipped itself (exit code 77 of the test main) with
# this message; any other test that did not run (its program not found, not
# built) counts as failed.
SKIP_MESSAGES = ("SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION")
GTEST_RAN = re.compile(r"^\[==========\] (\d+) tests? from \d+ test suites? ran", re.M)
GTEST_SKIPPED = re.compile(r"^\[  SKIPPED \] (\S+) \(\d+ ms\)$", re.M)


def file_name(test):
    return re.sub(r"[^A-Za-z0-9_.-]", "_", test) + ".log"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--junit", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    args = ap.parse_args()
    try:
        cases = ET.parse(args.junit).getroot().iter("testcase")
    except (OSError, ET.ParseError) as e:
        print(f"no test results ({args.junit}: {e})")
        return 2

    passed, failed, skipped, lines = 0, 0, 0, []
    gtest_ran, gtest_skipped = 0, 0
    for case in cases:
        name = case.get("name", "?")
        status = case.get("status", "")
        out = case.findtext("system-out") or ""
        skip = case.find("skipped")
        skip_message = skip.get("message", "") if skip is not None else ""
        gtest_ran += sum(int(n) for n in GTEST_RAN.findall(out))
        inner = GTEST_SKIPPED.findall(out)
        gtest_skipped += len(inner)
        if status == "run":
            passed += 1
            if not inner:
                continue
            what = "skipped inside " + name + ": " + ", ".join(inner)
        elif status == "notrun" and skip_message.startswith(SKIP_MESSAGES):
            skipped += 1
            what = "skipped: " + name
        else:
            failed += 1
            what = "failed: " + name
            if status != "fail":
                what += " (not run: " + (skip_message or status) + ")"
        args.out.mkdir(parents=True, exist_ok=True)
        log = args.out / file_name(name)
        log.write_text(out)
        lines.append(f"    {what}  {log}")

    total = passed + failed + skipped
    print(f"{passed} of {total} passed, {failed} failed, {skipped} skipped"
          f" ({gtest_ran} GoogleTest tests, {gtest_skipped} skipped)")
    for line in lines:
        print(line)
    return 1 if failed or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
