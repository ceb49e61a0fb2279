#!/usr/bin/env python3
"""Golden check of the reports: runs the zanto program unattended on every
example scenario file and on the large runs of tests/golden/*.inp (every
calendar year of a TALVEK territory inventory, the largest ZANTO scenario, an
hourly TALVEK year with every report), masks the run date in each report and
compares the SHA-256 of each report with tests/golden/reports.sha256.

    python3 tools/golden/golden.py --zanto build/release/app/zanto           # check
    python3 tools/golden/golden.py --zanto build/release/app/zanto --update  # record
    python3 tools/golden/golden.py --zanto ZANTO --only NAME --keep DIR      # keep the reports

The runs go side by side, one per processor the check may use (--jobs N to
choose), the long runs first; each run has a folder of its own.

Run --update after a change of the built-in data or of the arithmetic that is
meant to change the numbers, and commit the new hash file with it; read how
the reports changed first. A failed check keeps the reports that differ (run
date masked) and prints the commands that keep the same reports of the
program as it was, to compare with them, and that record the hashes.
"""
import argparse
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HASHES = ROOT / "tests" / "golden" / "reports.sha256"
# The large runs: every calendar year of a TALVEK territory inventory, the
# largest ZANTO scenario (24 speeds, temperatures and humidities) and an
# hourly TALVEK year with every report.
LARGE = ROOT / "tests" / "golden"

# The run date as the reports write it: yyyy/mm/dd hh:mm:ss, and mm/dd/yy.
STAMP19 = re.compile(rb"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d")
MMDDYY = re.compile(rb"(?<![0-9/])\d\d/\d\d/\d\d(?![0-9/])")


def masked(data: bytes) -> bytes:
    return MMDDYY.sub(b"mm/dd/yy", STAMP19.sub(b"yyyy/mm/dd hh:mm:ss", data))


def run_case(zanto: Path, name: str, text: str, work: Path, keep) -> dict:
    """Runs one case; `keep(report, digest)` gives the folder to keep a
    report in (None: not kept)."""
    case = work / Path(name).stem
    case.mkdir()
    (case / name).write_text(text)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    start = time.monotonic()
    run = subprocess.run([str(zanto), "-BATCH", name], cwd=case, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        sys.stderr.write(run.stdout.decode(errors="replace"))
        raise SystemExit(f"{name}: zanto exited with status {run.returncode}")
    out = {}
    for f in sorted(case.iterdir()):
        if f.name == name or f.suffix == ".log":
            continue
        report = f"{case.name}/{f.name}"
        data = masked(f.read_bytes())
        out[report] = hashlib.sha256(data).hexdigest()
        folder = keep(report, out[report])
        if folder is not None:
            (folder / case.name).mkdir(parents=True, exist_ok=True)
            (folder / report).write_bytes(data)
    print(f"{name}: {len(out)} reports, {time.monotonic() - start:.1f} s", flush=True)
    return out


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--zanto", required=True, type=Path)
    ap.add_argument("--update", action="store_true", help="record the hashes instead of checking them")
    ap.add_argument("--only", help="run only the cases whose file name contains this text")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                    help="runs side by side (default: the processors this process may use)")
    ap.add_argument("--keep", type=Path,
                    help="keep every report of the run, run date masked, in this folder (a folder per case)")
    args = ap.parse_args()
    if args.update and args.only:
        raise SystemExit("--update records every case: leave out --only")

    want = {}
    if HASHES.exists():
        for line in HASHES.read_text().splitlines():
            h, f = line.split(None, 1)
            want[f] = h
    # A check keeps the reports that differ from their hashes, to be read.
    differing = None
    if args.keep:
        args.keep = args.keep.resolve()
        args.keep.mkdir(parents=True, exist_ok=True)
    elif not args.update:
        differing = Path(tempfile.mkdtemp(prefix="zanto_golden_differing_"))

    def keep(report, digest):
        if args.keep:
            return args.keep
        if differing is not None and want.get(report) != digest:
            return differing
        return None

    # The large runs first: they take longest, the examples fill in beside them.
    inputs = sorted(LARGE.glob("*.inp")) + sorted((ROOT / "examples").glob("*.inp"))
    cases = {p.name: p.read_text() for p in inputs}
    if args.only:
        cases = {k: v for k, v in cases.items() if args.only in k}
    work = Path(tempfile.mkdtemp(prefix="zanto_golden_"))
    try:
        got = {}
        zanto = args.zanto.resolve()
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            runs = [pool.submit(run_case, zanto, name, text, work, keep) for name, text in cases.items()]
            for run in runs:
                got.update(run.result())
    except BaseException:
        if differing is not None:
            shutil.rmtree(differing, ignore_errors=True)
        raise
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if args.keep:
        print(f"kept the reports in {args.keep}")

    if args.update:
        HASHES.write_text("".join(f"{h}  {f}\n" for f, h in sorted(got.items())))
        print(f"recorded {len(got)} reports in {HASHES.relative_to(ROOT)}")
        return 0

    if args.only:
        stems = {Path(n).stem for n in cases}
        want = {f: h for f, h in want.items() if f.split("/", 1)[0] in stems}
    bad = []
    for f in sorted(set(want) | set(got)):
        if f not in got:
            print(f"missing report: {f}")
        elif f not in want:
            print(f"report not recorded: {f}")
        elif want[f] != got[f]:
            print(f"report differs: {f}")
        else:
            continue
        bad.append(f)
    ok = len(want) - len(bad) if len(bad) <= len(want) else 0
    print(f"golden: {ok} passed, {len(bad)} failed")
    if not bad:
        if differing is not None:
            shutil.rmtree(differing, ignore_errors=True)
        return 0
    shown = args.keep or differing
    names = sorted({f.split("/", 1)[0] for f in bad})
    only = names[0] if len(names) == 1 else "NAME"
    print(f"""
The reports of this run that differ are in {shown}/.
Read the diff before recording anything: keep the same reports of the program
as it was (built from the commit before the change) and compare, case by case
({", ".join(names)}):

    python3 tools/golden/golden.py --zanto OLD/zanto --only {only} --keep {shown}.before
    diff -r {shown}.before {shown}

Only when every difference is meant (built-in data or arithmetic changed on
purpose), record the hashes anew and commit tests/golden/reports.sha256 with
the change:

    python3 tools/golden/golden.py --zanto {args.zanto} --update""")
    return 1


if __name__ == "__main__":
    sys.exit(main())
