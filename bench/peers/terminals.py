"""How to start each terminal of the comparison: 100x30 cells, default settings, running `command`."""

COLUMNS, LINES = 100, 30


def vozizu_argv(binary, command):
    # The built-in font is the Windows one; here it would be a fallback with an error on screen.
    return [
        binary,
        "-o", 'font.normal.family="DejaVu Sans Mono"',
        "-o", f"window.dimensions.columns={COLUMNS}",
        "-o", f"window.dimensions.lines={LINES}",
        "-e", *command,
    ]


PEERS = {
    # name: (Debian package, argv for a command)
    "xterm": ("xterm", lambda command: ["xterm", "-geometry", f"{COLUMNS}x{LINES}", "-e", *command]),
    "st": ("stterm", lambda command: ["st", "-g", f"{COLUMNS}x{LINES}", "-e", *command]),
    "urxvt": (
        "rxvt-unicode",
        lambda command: ["urxvt", "-geometry", f"{COLUMNS}x{LINES}", "-e", *command],
    ),
    "zutty": ("zutty", lambda command: ["zutty", "-geometry", f"{COLUMNS}x{LINES}", "-e", *command]),
    "kitty": (
        "kitty",
        lambda command: [
            "kitty", "--config", "NONE",
            "-o", "remember_window_size=no",
            "-o", f"initial_window_width={COLUMNS}c",
            "-o", f"initial_window_height={LINES}c",
            *command,
        ],
    ),
}

# The programs each peer's package provides, to see whether it is installed.
PEER_PROGRAMS = {"xterm": "xterm", "st": "st", "urxvt": "urxvt", "zutty": "zutty", "kitty": "kitty"}
