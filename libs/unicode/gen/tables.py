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
