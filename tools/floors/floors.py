#!/usr/bin/env python3
"""The floor rule, checked: every #include of src/ and app/ reaches only its
own floor or one below, but for the climbs DEVELOPERS.md sanctions.

The files read are the sources and headers of src/ and app/ and every file an
include of one of them resolves to, whatever its name (an included .ipp,
.def or table file is checked against its own folder's floor, as its
includer is).

Both tables are read from DEVELOPERS.md, the one place that states them: the
floors (the table after the "floors" marker, from the bottom up; folders in
one row stand side by side and may include each other) and the sanctioned
climbs (the table after the "sanctioned-climbs" marker: the file, the headers
it may include from above, and why). A listed climb the code no longer has
is an error too, so the list says what the code does.

    python3 tools/floors/floors.py [--root DIR] [--stamp FILE] [--quiet]

Exit status 0 when every include keeps to the rule, 1 otherwise (each
offending include named with its file and line). With --stamp (the build's
check) the FILE is written when the rule holds and removed when it does not.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
TICKED = re.compile(r"`([^`]+)`")


def table_after(lines, marker):
    """The rows (lists of cells) of the first table after the marker line."""
    start = None
    for i, line in enumerate(lines):
        if line.strip() == "<!-- %s -->" % marker:
            start = i + 1
            break
    if start is None:
        raise SystemExit("floors: DEVELOPERS.md has no <!-- %s --> table" % marker)
    rows = []
    for line in lines[start:]:
        s = line.strip()
        if not s.startswith("|"):
            if rows:
                break
            continue
        cells = [c.strip() for c in s.strip("|").split("|")]
        if all(set(c) <= set("-: ") for c in cells):
            continue
        rows.append(cells)
    return rows[1:]  # the header row


def read_rules(root):
    path = os.path.join(root, "DEVELOPERS.md")
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    floors = []  # (folder, rank), folder relative to the root
    for rank, row in enumerate(table_after(lines, "floors")):
        folders = TICKED.findall(row[1])
        if not folders:
            raise SystemExit("floors: floor row without a folder: %s" % " | ".join(row))
        for folder in folders:
            floors.append((folder.rstrip("/") + "/", rank))
    climbs = {}  # (file, header) -> reason, both relative to the root
    for row in table_after(lines, "sanctioned-climbs"):
        files = TICKED.findall(row[0])
        headers = TICKED.findall(row[1])
        reason = row[2] if len(row) > 2 else ""
        if len(files) != 1 or not headers or not reason:
            raise SystemExit("floors: a sanctioned climb names one file, its headers and why: %s"
                             % " | ".join(row))
        for header in headers:
            climbs[(src_path(files[0]), src_path(header))] = reason
    return floors, climbs


def src_path(name):
    """A name as DEVELOPERS.md and the includes write it (relative to src/,
    or starting with app/) as a path relative to the root."""
    return name if name.startswith("app/") else "src/" + name


def floor_of(path, floors):
    """The rank of the deepest floor folder holding the path, or None."""
    best = None
    for folder, rank in floors:
        if path.startswith(folder) and (best is None or len(folder) > len(best[0])):
            best = (folder, rank)
    return best


def resolve(root, including, name):
    """The included file as a path relative to the root, or None for a header
    outside the program (the standard library, the toolkit, generated)."""
    for candidate in (os.path.join(os.path.dirname(including), name), os.path.join("src", name)):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


# The sources and headers of the program; any other file is read when an
# include reaches it.
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".inc")


def sources(root):
    """The sources and headers of src/ and app/, relative to the root, in order."""
    found = []
    for top in ("src", "app"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for fname in sorted(filenames):
                if fname.endswith(SOURCE_SUFFIXES):
                    found.append(os.path.relpath(os.path.join(dirpath, fname), root).replace(os.sep, "/"))
    return found


def check(root):
    """The faults of the tree (texts)."""
    floors, climbs = read_rules(root)
    faults = []
    used = set()
    waiting = sources(root)
    seen = set(waiting)
    while waiting:
        rel = waiting.pop(0)
        own = floor_of(rel, floors)
        if own is None:
            faults.append("%s: on no floor (add its folder to the floors of DEVELOPERS.md)" % rel)
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, rel, m.group(1))
                if target is None:
                    continue
                if target not in seen:
                    # An included file is read whatever its name.
                    seen.add(target)
                    waiting.append(target)
                theirs = floor_of(target, floors)
                if theirs is None:
                    faults.append("%s:%d: includes %s, which is on no floor" % (rel, number, target))
                    continue
                if theirs[1] <= own[1]:
                    continue
                if (rel, target) in climbs:
                    used.add((rel, target))
                    continue
                faults.append("%s:%d: includes %s, a floor above (%s over %s); not a sanctioned climb"
                              % (rel, number, m.group(1), theirs[0].rstrip("/"), own[0].rstrip("/")))
    for (rel, target) in sorted(set(climbs) - used):
        faults.append("%s: DEVELOPERS.md sanctions its include of %s, which it no longer has "
                      "(or which no longer climbs)" % (rel, target))
    return faults


def write_stamp(stamp):
    """The stamp of a check that passed."""
    os.makedirs(os.path.dirname(stamp), exist_ok=True)
    with open(stamp, "w", encoding="utf-8") as f:
        f.write("floors: every include of src/ and app/ keeps to its floor\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."),
                        help="the project's top folder (default: the one this script is in)")
    parser.add_argument("--stamp", help="the file to write when the rule holds")
    parser.add_argument("--quiet", action="store_true", help="say nothing when the rule holds")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print("floors: %d include(s) break the floor rule (DEVELOPERS.md, Floors)" % len(faults))
        if args.stamp and os.path.exists(args.stamp):
            os.remove(args.stamp)
        return 1
    if args.stamp:
        write_stamp(os.path.abspath(args.stamp))
    if not args.quiet:
        print("floors: every include of src/ and app/ keeps to its floor")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
