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
