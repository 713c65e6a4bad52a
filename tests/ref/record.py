#!/usr/bin/env python3
"""Records the reference sessions: runs a real program in an 80x24 pseudo-terminal, types the session's
keys, and keeps every byte the program wrote up to the session's snapshot point as
tests/ref/NAME/vozizu.recording, next to size.json and config.json. Afterwards regenerate the expected
grid with update.sh and check it by eye (vozizu-replay --text) before keeping it.

Usage: tests/ref/record.py [NAME...]     (all sessions when no name is given)

Linux only. The programs must be installed (bash, coreutils ls, less, vim, top); nothing here runs in CI.
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COLUMNS, LINES = 80, 24
SNAPSHOT = object()

C_SOURCE = """#include <stdio.h>

/* Prints a greeting a few times. */
static int count = 3;

int main(void) {
    for (int i = 0; i < count; ++i) {
        printf("hello, %s %d\\n", "world", i);
    }
    return 0;
}
"""


def make_fixture(root):
    """A small directory with files of several kinds, for coloured ls output and the editors."""
    os.makedirs(os.path.join(root, "project", "src"))
    os.makedirs(os.path.join(root, "project", "docs"))
    with open(os.path.join(root, "project", "src", "hello.c"), "w") as f:
        f.write(C_SOURCE)
    with open(os.path.join(root, "project", "build.sh"), "w") as f:
        f.write("#!/bin/sh\ncc -o hello src/hello.c\n")
    os.chmod(os.path.join(root, "project", "build.sh"), 0o755)
    with open(os.path.join(root, "project", "README.md"), "w") as f:
        f.write("# Project\n\nA fixture for the reference sessions.\n")
    with open(os.path.join(root, "project", "archive.tar.gz"), "wb") as f:
        f.write(b"\x1f\x8b")
    with open(os.path.join(root, "project", "docs", "notes.txt"), "w") as f:
        for i in range(1, 301):
            f.write(f"{i:4d}  line {i} of the notes: the quick brown fox jumps over the lazy dog\n")
    os.symlink("src/hello.c", os.path.join(root, "project", "hello-link.c"))
    with open(os.path.join(root, "project", "docs", "unicode.txt"), "w") as f:
        f.write("Greek: αβγδε  Cyrillic: жзий  CJK: 中文字符 日本語 한국어\n")
        f.write("Box: ┌──┬──┐ │ab│cd│ └──┴──┘  Accents: e\u0301 a\u0300 n\u0303\n")
        f.write("Wide at the edge: " + "x" * 61 + "中文\n")


BASH = ["bash", "--norc", "--noprofile", "-i"]

# name: (history lines for the replay, command, steps). A step is (seconds to wait, bytes to type) or
# SNAPSHOT, where the recording ends (the program is then quit and its later output dropped).
SESSIONS = {
    "bash_ls_color": (40, BASH, [
        (0.5, b"cd project && ls --color=always -go --time-style=+\r"),
        (0.5, b"ls --color=always -a src docs . ..\r"),
        (0.5, b"for i in $(seq 1 30); do printf '\\e[3%dmline %02d\\e[m\\n' $((i % 8)) $i; done\r"),
        (0.5, b"cat docs/unicode.txt; printf '%s' {a..z}{0..3}; echo\r"),
        SNAPSHOT,
        (0.2, b"exit\r"),
    ]),
    "less_file": (0, ["less", "-R", "project/docs/notes.txt"], [
        (0.8, b" "),
        (0.4, b"/fox jumps over the lazy dog\r"),
        (0.4, b"G"),
        (0.4, b"50g"),
        SNAPSHOT,
        (0.2, b"q"),
    ]),
    "vim_edit": (0, ["vim", "--clean", "project/src/hello.c"], [
        (1.0, b"5G"),
        (0.3, b"Ostatic const char *name = \"ref test\";\x1b"),
        (0.3, b"/world\r"),
        (0.3, b"cwname\x1b"),
        (0.3, b"Gdd"),
        (0.3, b"u"),
        (0.3, b":set number\r"),
        (0.3, b":%s/count/total/g\r"),
        SNAPSHOT,
        (0.2, b":q!\r"),
    ]),
    "top": (0, ["top", "-d", "0.5"], [
        (1.8, b""),
        SNAPSHOT,
        (0.2, b"q"),
    ]),
}


def record(name, history, command, steps, workdir):
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(workdir)
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": workdir,
            "TERM": "xterm-256color",
            "COLORTERM": "truecolor",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "PS1": "$ ",
            "LS_COLORS": "di=01;34:ln=01;36:ex=01;32:*.tar.gz=01;31:*.md=00;33",
        }
        os.execvpe(command[0], command, env)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    recording = bytearray()

    def drain(seconds, keep):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([master], [], [], left)
            if not ready:
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return
            if not chunk:
                return
            if keep:
                recording.extend(chunk)

    keep = True
    for step in steps:
        if step is SNAPSHOT:
            drain(0.6, keep)
            keep = False
            continue
        wait, keys = step
        drain(wait, keep)
        if keys:
            os.write(master, keys)
    drain(0.5, False)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(master)

    out = os.path.join(HERE, name)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "vozizu.recording"), "wb") as f:
        f.write(recording)
    with open(os.path.join(out, "size.json"), "w") as f:
        f.write(f'{{"columns":{COLUMNS},"screen_lines":{LINES}}}')
    with open(os.path.join(out, "config.json"), "w") as f:
        f.write(f'{{"history_size":{history}}}')
    print(f"{name}: {len(recording)} bytes")


def main():
    names = sys.argv[1:] or list(SESSIONS)
    for name in names:
        if name not in SESSIONS:
            sys.exit(f"unknown session {name}; known: {', '.join(SESSIONS)}")
    workdir = tempfile.mkdtemp(prefix="vozizu-ref-")
    try:
        make_fixture(workdir)
        for name in names:
            history, command, steps = SESSIONS[name]
            record(name, history, command, steps, workdir)
    finally:
        shutil.rmtree(workdir)


if __name__ == "__main__":
    main()
