"""Writing generated tables as C++ source.

A table is written as the runs of cells that its loader writes: pairs of
(first offset, length) into the table's raw storage (first index fastest)
and the values of those cells in order. Loading a table copies the runs into
place and touches no other cell.

Each module's tables are declared in a header of their own,
gen_<module>.hpp, beside its gen_<module>.cpp: the routines that load a
table include it, and the definitions include it too, so a declaration and
its table cannot disagree.

Reals are 32-bit: every value is rounded to single precision here and written
in the shortest decimal form that reads back to the same bits, so the
compiled table holds exactly the value the generator meant.
"""

import os
import struct
import textwrap

_F32 = struct.Struct("<f")
_U32 = struct.Struct("<I")


def f32(x):
    """x rounded to the nearest 32-bit real (as a Python float)."""
    return _F32.unpack(_F32.pack(float(x)))[0]


def f32_bits(x):
    return _U32.unpack(_F32.pack(float(x)))[0]


# Texts already made, by the bits of the value: the tables repeat many values
# (zeros above all), and the search for the shortest text is the writer's
# main cost.
_TEXTS = {}


def f32_text(x):
    """Shortest decimal text that reads back as the 32-bit real nearest x."""
    packed = _F32.pack(float(x))
    t = _TEXTS.get(packed)
    if t is None:
        t = _TEXTS[packed] = _shortest_text(_F32.unpack(packed)[0], packed)
    return t


def _shortest_text(v, packed):
    if v != v or v in (float("inf"), float("-inf")):
        raise ValueError("tables hold finite values only")
    if v == 0.0:
        return "-0.0f" if str(v).startswith("-") else "0.0f"
    for p in range(1, 10):
        t = "%.*g" % (p, v)
        if _F32.pack(float(t)) == packed:
            break
    if "e" not in t and "." not in t:
        t += ".0"
    return t + "f"


def offsets(shape, lows=None):
    """Function mapping an index tuple (declared bounds) to the raw offset."""
    lows = lows or [1] * len(shape)
    dims = []
    stride = 1
    for lo, n in zip(lows, shape):
        dims.append((lo, lo + n, stride))
        stride *= n
    base = sum(lo * st for lo, _, st in dims)

    def off(*idx):
        o = 0
        for i, (lo, end, st) in zip(idx, dims):
            if not lo <= i < end:
                raise AssertionError((idx, shape, lows))
            o += i * st
        return o - base
    return off


class Output:
    """Collects the tables of one generator module into gen_<module>.cpp."""

    def __init__(self, folder, module):
        self.folder = folder
        self.module = module
        self.parts = []
        self.names = []
        self.declarations = []
        self.has_strings = False

    def table(self, name, count, cells, ctype="float", comment=""):
        """Adds a table of count cells; cells maps raw offset -> value and
        lists every cell the loader writes (zeros included)."""
        assert name.isidentifier(), name
        items = sorted(cells.items())
        runs, values = [], []
        for off, v in items:
            assert 0 <= off < count, (name, off, count)
            if runs and runs[-1][0] + runs[-1][1] == off:
                runs[-1][1] += 1
            else:
                runs.append([off, 1])
            values.append(v)
        fmt = f32_text if ctype == "float" else (lambda v: "%d" % int(v))
        lines = comment_lines(comment)
        lines.append("static const std::uint32_t %s_runs[] = {" % name)
        lines += wrap(["%d, %d" % (o, n) for o, n in runs] or ["0, 0"], 8)
        lines.append("};")
        lines.append("static const %s %s_values[] = {" % (ctype, name))
        lines += wrap([fmt(v) for v in values] or [fmt(0)], 10)
        lines.append("};")
        lines.append(
            "const GenTable<%s> %s = {\"%s\", %d, %s_runs, %d, %s_values, %d};"
            % (ctype, name, name, count, name, len(runs), name, len(values)))
        self.parts.append("\n".join(lines))
        self.names.append(name)
        self.declare(comment, ["extern const GenTable<%s> %s;" % (ctype, name)])

    def strings(self, name, values, comment=""):
        """Adds a table of texts (fixed data such as names), written as
        `const char* const NAME[]` with its length in NAME_count."""
        assert name.isidentifier(), name
        lines = comment_lines(comment)
        lines.append("const char* const %s[] = {" % name)
        for v in values:
            assert all(32 <= ord(ch) < 127 for ch in v), v
            lines.append("    \"%s\"," % v.replace("\\", "\\\\").replace('"', '\\"'))
        lines.append("};")
        lines.append("const std::size_t %s_count = %d;" % (name, len(values)))
        self.parts.append("\n".join(lines))
        self.names.append(name)
        self.declare(comment, ["extern const char* const %s[];" % name,
                               "extern const std::size_t %s_count;" % name])
        self.has_strings = True

    def declare(self, comment, lines):
        self.declarations.append("\n".join(comment_lines(comment) + lines))

    def close(self):
        os.makedirs(self.folder, exist_ok=True)
        header = "data/defaults/gen_%s.hpp" % self.module
        self.write("gen_%s.hpp" % self.module,
                   "// Declarations of the built-in data tables of gen_%s.cpp (made by tools/datagen,\n"
                   "// module %s). Generated: do not edit; change the generator and run it again.\n"
                   % (self.module, self.module)
                   + "#pragma once\n\n"
                     "#include \"data/defaults/gen_table.hpp\"\n\n"
                   + ("#include <cstddef>\n\n" if self.has_strings else "")
                   + "namespace zanto::data::gen {\n\n"
                   + "\n\n".join(self.declarations) + "\n\n}  // namespace zanto::data::gen\n")
        self.write("gen_%s.cpp" % self.module,
                   "// Built-in data tables made by tools/datagen (module %s). Generated: do not edit;\n"
                   "// change the generator and run it again.\n" % self.module
                   + "#include \"%s\"\n\n"
                     "#include <cstddef>\n#include <cstdint>\n\n"
                     "namespace zanto::data::gen {\n\n" % header
                   + "\n\n".join(self.parts) + "\n\n}  // namespace zanto::data::gen\n")

    def write(self, name, text):
        with open(os.path.join(self.folder, name), "w", newline="\n") as f:
            f.write(text)


def comment_lines(comment):
    """A table's comment as lines of C++ comment, wrapped at 100 columns."""
    if not comment:
        return []
    return ["// " + line for line in textwrap.wrap(comment, 97, break_long_words=False, break_on_hyphens=False)]


def wrap(items, per_line):
    out = []
    for i in range(0, len(items), per_line):
        out.append("    " + ", ".join(items[i:i + per_line]) + ",")
    return out
