#!/usr/bin/env python3
"""Generates lib/url/idna_tables.hpp from the Unicode data in data/.

    python3 tools/idna_tables/generate.py OUTPUT

The tables serve UTS #46 processing with the URL Standard's flags only: nontransitional, so a
deviation is valid; UseSTD3ASCIIRules off, so the ASCII statuses need no second table.

- Mapping: sorted range starts, and per range a status with a replacement in a UTF-8 pool.
- Properties: sorted range starts, and per range the Bidi_Class (reduced to the classes the Bidi
  rule names), the Joining_Type (reduced to those the ZWNJ rule names) and whether the code point
  is a mark (General_Category M) or a virama (Canonical_Combining_Class 9).
- Normalisation (NFC): sorted range starts, and per range the Canonical_Combining_Class, the
  NFC quick-check value and whether the code point decomposes; the full canonical decomposition
  of each code point that has one (Hangul syllables aside, which decompose by rule); and the
  primary composites by their two parts (the composition exclusions left out).
"""

import pathlib
import sys

DATA = pathlib.Path(__file__).resolve().parent / "data"
UNICODE_VERSION = "17.0.0"  # of the files in data/
MAX_CODE_POINT = 0x10FFFF

STATUSES = ["valid", "ignored", "mapped", "disallowed"]
BIDI_CLASSES = ["L", "R", "AL", "AN", "EN", "ES", "CS", "ET", "ON", "BN", "NSM", "other"]
JOINING_TYPES = ["U", "L", "R", "D", "T"]
MARKS = ["none", "mark", "virama"]

# Packing of a mapping value: status, replacement length, replacement offset.
STATUS_BITS, LENGTH_BITS, OFFSET_BITS = 2, 7, 23
# Packing of a property value: Bidi_Class, Joining_Type, mark.
BIDI_BITS, JOINING_BITS = 4, 3
# Packing of a normalisation value: combining class, quick check, whether it decomposes.
QUICK_CHECKS = ["yes", "maybe", "no"]
CLASS_BITS, QUICK_CHECK_BITS = 8, 2
# Packing of a decomposition: its length, then its offset in DECOMPOSITION_POOL.
DECOMPOSITION_LENGTH_BITS = 3
# Packing of a composition key: the first part, then the second in the low bits.
SECOND_BITS = 21


def read_lines(name):
    """The (first, last, fields) of each data line of a file in UCD format."""
    for line in (DATA / name).read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = [f.strip() for f in line.split(";")]
        first, _, last = fields[0].partition("..")
        yield int(first, 16), int(last or first, 16), fields[1:]


def code_point_values(name, default, value_of):
    """A list holding value_of(fields) for every code point, default where the file is silent."""
    values = [default] * (MAX_CODE_POINT + 1)
    for first, last, fields in read_lines(name):
        values[first:last + 1] = [value_of(fields)] * (last - first + 1)
    return values


def ranges(values):
    """(start, value) for each run of equal values."""
    runs = []
    for cp, value in enumerate(values):
        if not runs or runs[-1][1] != value:
            runs.append((cp, value))
    return runs


def mapping_runs():
    def value_of(fields):
        status = fields[0]
        if status == "deviation":
            return ("valid", "")
        replacement = ""
        if status == "mapped":
            replacement = "".join(chr(int(cp, 16)) for cp in fields[1].split())
        return (status, replacement)

    values = code_point_values("IdnaMappingTable.txt", None, value_of)
    if None in values:
        sys.exit("IdnaMappingTable.txt leaves code points out")
    # The host parser maps ASCII itself: upper case to lower case, everything else valid.
    for cp in range(0x80):
        expected = ("mapped", chr(cp + 32)) if 0x41 <= cp <= 0x5A else ("valid", "")
        if values[cp] != expected:
            sys.exit(f"U+{cp:04X} is not what the host parser's ASCII rule assumes")
    return ranges(values)


def property_runs():
    def reduced_bidi(fields):
        return fields[0] if fields[0] in BIDI_CLASSES else "other"

    def reduced_joining(fields):
        return fields[0] if fields[0] in JOINING_TYPES else "U"

    bidi = code_point_values("DerivedBidiClass.txt", "L", reduced_bidi)
    joining = code_point_values("DerivedJoiningType.txt", "U", reduced_joining)
    marks = code_point_values("DerivedGeneralCategory.txt", "none", lambda fields: "mark")
    for cp, ccc in enumerate(combining_classes()):
        if ccc == 9:
            if marks[cp] != "mark":
                sys.exit(f"virama U+{cp:04X} is not a mark")
            marks[cp] = "virama"
    return ranges(list(zip(bidi, joining, marks)))


def combining_classes():
    return code_point_values("DerivedCombiningClass.txt", 0, lambda fields: int(fields[0]))


def canonical_decompositions():
    """The one-step canonical decomposition of each code point that has one, Hangul aside."""
    return {first: [int(cp, 16) for cp in fields[0].split()]
            for first, _, fields in read_lines("CanonicalDecompositions.txt")}


def normalization_data():
    """(per code point (class, quick check, decomposes), full decompositions, composites)."""
    classes = combining_classes()
    one_step = canonical_decompositions()
    excluded = set()
    for first, last, fields in read_lines("DerivedNormalizationProps.txt"):
        if fields[0] == "Full_Composition_Exclusion":
            excluded.update(range(first, last + 1))

    def full(cp):
        return [part for p in one_step[cp] for part in (full(p) if p in one_step else [p])]

    decompositions = {cp: full(cp) for cp in one_step}
    composites = {tuple(parts): cp for cp, parts in one_step.items()
                  if cp not in excluded and len(parts) == 2}
    quick = ["yes"] * (MAX_CODE_POINT + 1)
    for first, second in composites:
        quick[second] = "maybe"
    # Hangul vowels and trailing consonants compose with what stands before them, by rule.
    for cp in list(range(0x1161, 0x1176)) + list(range(0x11A8, 0x11C3)):
        quick[cp] = "maybe"
    for cp in excluded:
        if cp not in one_step:
            sys.exit(f"excluded U+{cp:04X} has no decomposition")
        quick[cp] = "no"
    values = [(classes[cp], quick[cp], cp in one_step) for cp in range(MAX_CODE_POINT + 1)]
    # The code takes everything below U+0300 as a starter that is in NFC as it stands.
    if any(values[cp][:2] != (0, "yes") for cp in range(0x300)):
        sys.exit("a code point below U+0300 is no starter that stays as it is")
    return values, decompositions, composites


def array(type_name, name, values, per_line):
    lines = [f"inline constexpr {type_name} {name}[] = {{"]
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(values[i:i + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines)


def mapping_arrays():
    pool = bytearray()
    offsets = {}
    starts, values = [], []
    for start, (status, replacement) in mapping_runs():
        encoded = replacement.encode("utf-8")
        if encoded and encoded not in offsets:
            offsets[encoded] = len(pool)
            pool += encoded
        offset = offsets.get(encoded, 0)
        if len(encoded) >= 1 << LENGTH_BITS or offset >= 1 << OFFSET_BITS:
            sys.exit("a replacement does not fit the packing")
        starts.append(f"0x{start:X}")
        packed = STATUSES.index(status) | len(encoded) << STATUS_BITS
        values.append(f"0x{packed | offset << (STATUS_BITS + LENGTH_BITS):X}")
    pool_text = "".join(f"\\x{b:02X}" for b in pool)
    pool_lines = [f'    "{pool_text[i:i + 96]}"' for i in range(0, len(pool_text), 96)]
    return "\n\n".join([
        array("std::uint32_t", "MAPPING_STARTS", starts, 8),
        array("std::uint32_t", "MAPPING_VALUES", values, 8),
        "inline constexpr char REPLACEMENTS[] =\n" + "\n".join(pool_lines) + ";",
    ])


def property_arrays():
    starts, values = [], []
    for start, (bidi, joining, mark) in property_runs():
        packed = (BIDI_CLASSES.index(bidi) | JOINING_TYPES.index(joining) << BIDI_BITS
                  | MARKS.index(mark) << (BIDI_BITS + JOINING_BITS))
        starts.append(f"0x{start:X}")
        values.append(f"0x{packed:X}")
    return "\n\n".join([
        array("std::uint32_t", "PROPERTY_STARTS", starts, 8),
        array("std::uint16_t", "PROPERTY_VALUES", values, 12),
    ])


def normalization_arrays():
    values, decompositions, composites = normalization_data()
    starts, packed_values = [], []
    for start, (ccc, quick, decomposes) in ranges(values):
        starts.append(f"0x{start:X}")
        packed = ccc | QUICK_CHECKS.index(quick) << CLASS_BITS
        packed_values.append(f"0x{packed | int(decomposes) << (CLASS_BITS + QUICK_CHECK_BITS):X}")
    pool, offsets, keys, entries = [], {}, [], []
    for cp in sorted(decompositions):
        parts = tuple(decompositions[cp])
        if parts not in offsets:
            offsets[parts] = len(pool)
            pool.extend(parts)
        if len(parts) >= 1 << DECOMPOSITION_LENGTH_BITS:
            sys.exit("a decomposition does not fit the packing")
        keys.append(f"0x{cp:X}")
        entries.append(f"0x{len(parts) | offsets[parts] << DECOMPOSITION_LENGTH_BITS:X}")
    composition_keys = sorted(composites)
    return "\n\n".join([
        array("std::uint32_t", "NORMALIZATION_STARTS", starts, 8),
        array("std::uint16_t", "NORMALIZATION_VALUES", packed_values, 12),
        array("std::uint32_t", "DECOMPOSED", keys, 8),
        array("std::uint32_t", "DECOMPOSITIONS", entries, 8),
        array("char32_t", "DECOMPOSITION_POOL", [f"0x{cp:X}" for cp in pool], 8),
        array("std::uint64_t", "COMPOSITION_KEYS",
              [f"0x{first << SECOND_BITS | second:X}" for first, second in composition_keys], 6),
        array("char32_t", "COMPOSITES", [f"0x{composites[key]:X}" for key in composition_keys], 8),
    ])


def enum(name, type_name, members):
    return f"enum class {name} : {type_name} {{ {', '.join(members)} }};"


def source():
    return f"""#pragma once

// Generated by tools/idna_tables/generate.py from the Unicode {UNICODE_VERSION} data in
// tools/idna_tables/data (Unicode License V3); do not edit.

#include <cstdint>

namespace url::idna_tables {{

{enum("Status", "std::uint8_t", STATUSES)}
{enum("BidiClass", "std::uint8_t", BIDI_CLASSES)}
{enum("JoiningType", "std::uint8_t", JOINING_TYPES)}
{enum("Mark", "std::uint8_t", MARKS)}
{enum("QuickCheck", "std::uint8_t", QUICK_CHECKS)}

// A mapping value: bits 0-{STATUS_BITS - 1} the status, then {LENGTH_BITS} bits the replacement's length in
// bytes, then its offset in REPLACEMENTS.
inline constexpr unsigned STATUS_BITS = {STATUS_BITS};
inline constexpr unsigned LENGTH_BITS = {LENGTH_BITS};

// A property value: bits 0-{BIDI_BITS - 1} the Bidi_Class, then {JOINING_BITS} bits the Joining_Type, then the mark.
inline constexpr unsigned BIDI_BITS = {BIDI_BITS};
inline constexpr unsigned JOINING_BITS = {JOINING_BITS};

// A normalisation value: bits 0-{CLASS_BITS - 1} the Canonical_Combining_Class, then {QUICK_CHECK_BITS} bits the NFC
// quick check, then one bit: the code point has a canonical decomposition in DECOMPOSED.
inline constexpr unsigned CLASS_BITS = {CLASS_BITS};
inline constexpr unsigned QUICK_CHECK_BITS = {QUICK_CHECK_BITS};

// A decomposition: bits 0-{DECOMPOSITION_LENGTH_BITS - 1} its length, then its offset in DECOMPOSITION_POOL.
inline constexpr unsigned DECOMPOSITION_LENGTH_BITS = {DECOMPOSITION_LENGTH_BITS};

// A composition key: the first part shifted by SECOND_BITS, then the second part.
inline constexpr unsigned SECOND_BITS = {SECOND_BITS};

{mapping_arrays()}

{property_arrays()}

{normalization_arrays()}

}}  // namespace url::idna_tables
"""


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate.py OUTPUT")
    pathlib.Path(sys.argv[1]).write_text(source(), encoding="utf-8")


if __name__ == "__main__":
    main()
