"""Writers for compact lookup tables in C++."""


def two_level(values, block_bits=8):
    """Splits a list of small integers into a block index and deduplicated blocks.

    Returns (index, blocks): index[c >> block_bits] is the number of the block that holds the values
    of code points c whose upper bits match, and blocks is the concatenation of the unique blocks.
    """
    block_size = 1 << block_bits
    assert len(values) % block_size == 0
    unique = {}
    index = []
    blocks = []
    for start in range(0, len(values), block_size):
        block = tuple(values[start:start + block_size])
        if block not in unique:
            unique[block] = len(unique)
            blocks.extend(block)
        index.append(unique[block])
    return index, blocks


def cpp_array(ctype, name, values, per_line=24):
    lines = [f"{ctype} {name}[{len(values)}] = {{"]
    for start in range(0, len(values), per_line):
        chunk = values[start:start + per_line]
        lines.append("    " + ", ".join(str(v) for v in chunk) + ",")
    lines.append("};")
    return "\n".join(lines)


def runs(values):
    """Run-length encodes a list of values indexed by code point: [(first, last, value), ...]."""
    result = []
    for cp, value in enumerate(values):
        if result and result[-1][2] == value:
            result[-1] = (result[-1][0], cp, value)
        else:
            result.append((cp, cp, value))
    return result


def cpp_struct_array(ctype, name, rows, per_line=4):
    """An array of brace-initialised rows; each row is a tuple of C++ expressions (strings)."""
    lines = [f"{ctype} {name}[{len(rows)}] = {{"]
    for start in range(0, len(rows), per_line):
        chunk = rows[start:start + per_line]
        lines.append("    " + " ".join("{" + ", ".join(row) + "}," for row in chunk))
    lines.append("};")
    return "\n".join(lines)


def hex_cp(cp):
    return f"0x{cp:X}"
