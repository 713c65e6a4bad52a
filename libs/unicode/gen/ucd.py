"""Readers for the Unicode Character Database files shipped by Debian's unicode-data package."""

import os
import re

UCD_DIR = os.environ.get("UCD_DIR", "/usr/share/unicode")
MAX_CODE_POINT = 0x10FFFF


def path(name):
    return os.path.join(UCD_DIR, name)


def version():
    """The Unicode version of the data, read from the header of DerivedAge.txt."""
    with open(path("DerivedAge.txt"), encoding="utf-8") as f:
        match = re.search(r"DerivedAge-(\d+\.\d+\.\d+)\.txt", f.readline())
    if not match:
        raise SystemExit("cannot read the Unicode version from DerivedAge.txt")
    return match.group(1)


def parse_range(text):
    text = text.strip()
    if ".." in text:
        first, last = text.split("..")
        return int(first, 16), int(last, 16)
    cp = int(text, 16)
    return cp, cp


def property_ranges(name):
    """Yields (first, last, value) from a UCD file of 'range ; value # comment' lines."""
    with open(path(name), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.strip() for field in line.split(";")]
            first, last = parse_range(fields[0])
            yield first, last, fields[1]


def general_categories():
    """A list of the General_Category of every code point ('Cn' where unassigned)."""
    categories = ["Cn"] * (MAX_CODE_POINT + 1)
    range_start = None
    with open(path("UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            cp = int(fields[0], 16)
            name, category = fields[1], fields[2]
            if name.endswith(", First>"):
                range_start = cp
                continue
            if name.endswith(", Last>"):
                for c in range(range_start, cp + 1):
                    categories[c] = category
                range_start = None
                continue
            categories[cp] = category
    return categories


def east_asian_widths():
    """A list of the East_Asian_Width of every code point (defaults from the file's own rule: 'N')."""
    widths = ["N"] * (MAX_CODE_POINT + 1)
    for first, last, value in property_ranges("EastAsianWidth.txt"):
        for c in range(first, last + 1):
            widths[c] = value
    return widths


def loose_name(name):
    """A property or value name in the form used for loose matching (UAX #44, UAX44-LM3): lower
    case, without spaces, underscores and hyphens."""
    return "".join(ch for ch in name.lower() if ch not in " _-")


def scripts():
    """A list of the Script of every code point (long names; 'Unknown' where not listed)."""
    values = ["Unknown"] * (MAX_CODE_POINT + 1)
    for first, last, value in property_ranges("Scripts.txt"):
        for c in range(first, last + 1):
            values[c] = value
    return values


def binary_properties():
    """A dict from the long name of each binary property of PropList.txt, DerivedCoreProperties.txt
    and emoji/emoji-data.txt to the sorted list of its code points' (first, last) ranges."""
    props = {}
    for name in ("PropList.txt", "DerivedCoreProperties.txt", os.path.join("emoji", "emoji-data.txt")):
        with open(path(name), encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if not line:
                    continue
                fields = [field.strip() for field in line.split(";")]
                if len(fields) != 2:
                    continue  # an enumerated property of the file, not a binary one
                first, last = parse_range(fields[0])
                props.setdefault(fields[1], []).append((first, last))
    return {name: merge_ranges(ranges) for name, ranges in props.items()}


def merge_ranges(ranges):
    """Sorted, disjoint, non-adjacent ranges covering the same code points."""
    merged = []
    for first, last in sorted(ranges):
        if merged and first <= merged[-1][1] + 1:
            merged[-1] = (merged[-1][0], max(merged[-1][1], last))
        else:
            merged.append((first, last))
    return merged


def property_aliases():
    """A dict from each property's long name to all its names (PropertyAliases.txt)."""
    aliases = {}
    with open(path("PropertyAliases.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            names = [field.strip() for field in line.split(";")]
            aliases[names[1]] = names
    return aliases


def property_value_aliases(prop):
    """A list of (names, comment) for each value of a property in PropertyValueAliases.txt. names
    lists the value's aliases with the short one first; comment is the text after '#'."""
    values = []
    with open(path("PropertyValueAliases.txt"), encoding="utf-8") as f:
        for line in f:
            body, _, comment = line.partition("#")
            body = body.strip()
            if not body:
                continue
            fields = [field.strip() for field in body.split(";")]
            if fields[0] == prop:
                values.append((fields[1:], comment.strip()))
    return values


def simple_case_folding():
    """A dict from each code point to its simple case folding (statuses C and S of CaseFolding.txt)."""
    folding = {}
    with open(path("CaseFolding.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.strip() for field in line.split(";")]
            if fields[1] in ("C", "S"):
                folding[int(fields[0], 16)] = int(fields[2], 16)
    return folding
