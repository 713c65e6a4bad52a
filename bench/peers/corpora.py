"""The output the throughput measure writes to each terminal: plain ASCII, coloured text, CJK text.

Generated from a fixed seed, so every run and every machine writes the same bytes; cached by size.
"""

import os
import random

_WORDS = (
    "the of and to in is for on that with as by from at it this be are or an was not have which "
    "build error warning file line return value function struct const static include define "
    "make test pass fail check ok done 0x1f 42 127.0.0.1 /usr/lib/x86_64-linux-gnu main.cpp"
).split()


def _ascii_line(rng):
    words = []
    length = 0
    target = rng.randint(0, 110)
    while length < target:
        word = rng.choice(_WORDS)
        words.append(word)
        length += len(word) + 1
    return " ".join(words) + "\n"


def _sgr_line(rng):
    parts = []
    for word in _ascii_line(rng).split():
        style = rng.randint(0, 5)
        if style == 0:
            parts.append(f"\x1b[{rng.randint(30, 37)}m{word}\x1b[m")
        elif style == 1:
            parts.append(f"\x1b[1;38;5;{rng.randint(0, 255)}m{word}\x1b[m")
        elif style == 2:
            red, green, blue = (rng.randint(0, 255) for _ in range(3))
            parts.append(f"\x1b[38;2;{red};{green};{blue}m{word}\x1b[0m")
        elif style == 3:
            parts.append(f"\x1b[4;48;5;{rng.randint(0, 255)}m{word}\x1b[24;49m")
        else:
            parts.append(word)
    return " ".join(parts) + "\n"


def _cjk_line(rng):
    characters = []
    for _ in range(rng.randint(0, 55)):
        pick = rng.randint(0, 9)
        if pick < 6:
            characters.append(chr(rng.randint(0x4E00, 0x9FFF)))  # CJK ideographs
        elif pick < 8:
            characters.append(chr(rng.randint(0x3041, 0x3096)))  # hiragana
        elif pick == 8:
            characters.append(chr(rng.randint(0xAC00, 0xD7A3)))  # hangul syllables
        else:
            characters.append(" ")
    return "".join(characters) + "\n"


CORPORA = {
    # name: (megabytes, line generator)
    "ascii": (50, _ascii_line),
    "sgr": (20, _sgr_line),
    "cjk": (20, _cjk_line),
}


def corpus_path(cache_dir, name, scale):
    """Writes the corpus once (megabytes scaled by `scale`) and returns its path."""
    megabytes, line = CORPORA[name]
    size = int(megabytes * scale * 1_000_000)
    path = os.path.join(cache_dir, f"{name}-{size}.txt")
    if os.path.exists(path):
        return path
    os.makedirs(cache_dir, exist_ok=True)
    rng = random.Random(f"vozizu-{name}")
    pieces = []
    written = 0
    while written < size:
        piece = line(rng).encode()
        pieces.append(piece)
        written += len(piece)
    data = b"".join(pieces)[:size]
    # End on a whole line: never leave a sequence or a UTF-8 character cut in half.
    data = data[: data.rfind(b"\n") + 1]
    temporary = path + ".part"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)
    return path
