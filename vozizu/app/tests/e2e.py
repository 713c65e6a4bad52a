#!/usr/bin/env python3
"""The program end to end on a real display: a window running a shell command, driven with xdotool
and watched through screenshots and the reference-test dump.

    e2e.py <scenario> <program> [<helper>]

Scenarios (natively on X11; `wine_*` run the Windows program under Wine):
  echo_and_type   output shows, typed text reaches the child, the program ends with the child and
                  writes the ref-test files
  control_c       Ctrl+C reaches the child as the byte 0x03
  hold            with --hold the window stays after the child exits; its drawn close button closes it
  reload_colours  editing the configuration file while running changes the background colour
  drag_copy       a mouse drag selects text; copy and paste give it back to the child
  paste_filter    a bracketed paste of clipboard text that holds end markers (7-bit, and the 8-bit CSI
                  as UTF-8) reaches the child as one paste with every marker in it defused
  wine_echo       vozizu.exe runs the pseudoconsole test child, shows its text, takes typed lines
                  and closes with it
  wine_drag_copy  a drag selects the child's text; copy and paste give it back to the child

Every wait polls an observable condition (a window, a file, a pixel, a process's end) until a
generous deadline; nothing waits for a fixed time.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

DEADLINE = 60.0
TITLE_BAR = 36  # pixels at the top of every window, drawn by the program


class Failure(Exception):
    pass


def wait_for(what, condition, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=False, capture_output=True, text=True).stdout.strip()


class Terminal:
    """One running program with its own title, working folder and output files."""

    def __init__(self, program, args, folder, emulator=()):
        self.title = f"e2e-{os.getpid()}-{time.monotonic_ns()}"
        self.folder = folder
        self.out = open(os.path.join(folder, "out.txt"), "wb")
        self.process = subprocess.Popen([*emulator, program, "--title", self.title, *args], cwd=folder,
                                        stdout=self.out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.window = None

    def output(self):
        self.out.flush()
        with open(os.path.join(self.folder, "out.txt"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def find_window(self):
        def found():
            if self.process.poll() is not None:
                raise Failure(f"the program ended with {self.process.returncode}:\n{self.output()}")
            ids = xdotool("search", "--name", f"^{self.title}$").split()
            return ids[0] if ids else None
        self.window = wait_for("the window", found)
        return self.window

    def geometry(self):
        values = {}
        for line in xdotool("getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values

    def screenshot(self):
        """The window's pixels as (width, height, rgb bytes)."""
        g = self.geometry()
        data = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], check=False,
                              capture_output=True).stdout
        if len(data) != g["WIDTH"] * g["HEIGHT"] * 3:
            return None
        return g["WIDTH"], g["HEIGHT"], data

    def pixel_count(self, colour, tolerance=8):
        """Pixels of about `colour` below the drawn title bar (every 7th is plenty for areas of colour)."""
        shot = self.screenshot()
        if shot is None:
            return 0
        width, _, data = shot
        r, g, b = colour
        count = 0
        for i in range(TITLE_BAR * width * 3, len(data), 3 * 7):
            if abs(data[i] - r) <= tolerance and abs(data[i + 1] - g) <= tolerance and abs(data[i + 2] - b) <= tolerance:
                count += 1
        return count

    def focus(self):
        xdotool("windowfocus", "--sync", self.window)

    def type(self, text):
        self.focus()
        xdotool("type", "--delay", "20", text)

    def key(self, *keys):
        self.focus()
        xdotool("key", "--delay", "20", *keys)

    def expect_exit(self):
        """Waits for the program to end on its own, with status 0."""
        try:
            status = self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end:\n{self.output()}")
        if status != 0:
            raise Failure(f"status {status}:\n{self.output()}")

    def close_after_child(self):
        """For a program started with --hold --print-events: once the child has exited (its last output
        read, as --hold drains it), closes the window with its drawn close button."""
        wait_for("the child's exit", lambda: "ChildExit" in self.output())
        if self.process.poll() is not None:
            raise Failure("the window closed although --hold was given")
        # The drawn close button: the last of the title bar's buttons, at the top right.
        width = self.geometry()["WIDTH"]
        xdotool("mousemove", "--window", self.window, str(width - 12), "18")
        xdotool("click", "--window", self.window, "1")
        self.expect_exit()

    # Used as a context: whatever happens, the program does not outlive the scenario.
    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()


def grid_lines(path):
    with open(path, encoding="utf-8") as f:
        grid = json.load(f)
    lines = ["".join(cell["c"] for cell in row["inner"]).rstrip() for row in grid["raw"]["inner"]]
    return [line for line in lines if line]


def expect_dump(folder, *texts):
    lines = grid_lines(os.path.join(folder, "grid.json"))
    for text in texts:
        if not any(text in line for line in lines):
            raise Failure(f"{text!r} is not in the dumped grid: {lines}")
    with open(os.path.join(folder, "config.json"), encoding="utf-8") as f:
        if json.load(f) != {"history_size": 10}:
            raise Failure("config.json does not hold the history size")
    with open(os.path.join(folder, "size.json"), encoding="utf-8") as f:
        size = json.load(f)
    if size["columns"] < 2 or size["screen_lines"] < 1:
        raise Failure(f"size.json: {size}")


SMALL = ["--ref-test", "-o", "scrolling.history=10", "-o", "window.dimensions={columns=60,lines=12}"]
# The child's last output must reach the dump: without --hold the window closes as soon as the child has
# exited, possibly before its last output was read.
HELD = ["--hold", "--print-events"]
RED = (205, 49, 49)


def red_config(folder, background):
    path = os.path.join(folder, "vozizu.toml")
    with open(path + ".new", "w", encoding="utf-8") as f:
        f.write(f'[colors.primary]\nbackground = "{background}"\n[colors.normal]\nred = "#CD3131"\n')
    os.replace(path + ".new", path)
    return path


def scenario_echo_and_type(program, folder, _helper):
    config = red_config(folder, "#101010")
    with Terminal(program, ["--config-file", config, *HELD, *SMALL, "-e", "sh", "-c",
                            r'printf "\033[41mREADY\033[0m\n"; read line; echo "got:$line"'], folder) as term:
        term.find_window()
        wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.type("hello vozizu")
        term.key("Return")
        term.close_after_child()
    expect_dump(folder, "READY", "got:hello vozizu")


def scenario_control_c(program, folder, _helper):
    config = red_config(folder, "#101010")
    with Terminal(program, ["--config-file", config, *HELD, *SMALL, "-e", "sh", "-c",
                            r'stty raw -echo; printf "\033[41mREADY\033[0m\r\n"; '
                            r'b=$(dd bs=1 count=1 2>/dev/null | od -An -tx1 | tr -d " "); printf "byte:%s\r\n" "$b"'],
                    folder) as term:
        term.find_window()
        wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.key("ctrl+c")
        term.close_after_child()
    expect_dump(folder, "byte:03")


def scenario_hold(program, folder, _helper):
    config = red_config(folder, "#101010")
    with Terminal(program, ["--config-file", config, *HELD, *SMALL, "-e", "sh", "-c",
                            r'printf "\033[41mDONE\033[0m\n"'], folder) as term:
        term.find_window()
        wait_for("the child's exit", lambda: "ChildExit" in term.output())
        # The window stays and shows the child's output after its exit.
        wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.close_after_child()
    expect_dump(folder, "DONE")


def scenario_reload_colours(program, folder, _helper):
    config = red_config(folder, "#203040")
    with Terminal(program, ["--config-file", config, *SMALL, "-e", "sh", "-c", 'read line'], folder) as term:
        term.find_window()
        wait_for("the first background", lambda: term.pixel_count((0x20, 0x30, 0x40), 2) > 500)
        red_config(folder, "#5090D0")
        wait_for("the reloaded background", lambda: term.pixel_count((0x50, 0x90, 0xD0), 2) > 500)
        term.key("Return")
        term.expect_exit()


def drag_across(term, matches, top, bottom):
    """Drags with the left button over the pixels between `top` and `bottom` that `matches` accepts."""
    width, height, data = term.screenshot()
    hits = [(x, y) for y in range(top, min(height, bottom)) for x in range(width)
            if matches(data[(y * width + x) * 3:(y * width + x) * 3 + 3])]
    if not hits:
        raise Failure("nothing to select found")
    xs = [x for x, _ in hits]
    y = (min(y for _, y in hits) + max(y for _, y in hits)) // 2
    xdotool("mousemove", "--window", term.window, str(min(xs) + 1), str(y))
    xdotool("mousedown", "--window", term.window, "1")
    xdotool("mousemove", "--window", term.window, str((min(xs) + max(xs)) // 2), str(y))
    xdotool("mousemove", "--window", term.window, str(max(xs) - 1), str(y))
    xdotool("mouseup", "--window", term.window, "1")


def copy_paste_enter(term):
    term.key("ctrl+shift+c")
    term.key("ctrl+shift+v")
    term.key("Return")


def scenario_drag_copy(program, folder, _helper):
    config = red_config(folder, "#101010")
    # Padding keeps the text clear of the window's resize border, where a press resizes instead.
    with Terminal(program, ["--config-file", config, "-o", "window.padding={x=20,y=10}", *HELD, *SMALL, "-e", "sh",
                            "-c",
                            r'printf "\033[41mdragme\033[0m\n"; read line; echo "got:$line"'], folder) as term:
        term.find_window()
        wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        drag_across(term, lambda p: abs(p[0] - RED[0]) < 8 and abs(p[1] - RED[1]) < 8, 46, 90)
        copy_paste_enter(term)
        term.close_after_child()
    expect_dump(folder, "got:dragme")


GREEN = (13, 188, 121)

# Reads its input raw with bracketed paste on. A key press tells it that the window has the focus (the
# terminal honours clipboard stores only then); it stores PASTE in the clipboard through OSC 52, shows
# green text once it has, then reads until the byte Q and prints what it read in hex.
PASTE_CHILD = r"""
import base64, os, sys, tty
tty.setraw(0)
out = sys.stdout.buffer
out.write(b"\033[?2004h\033[41mREADY\033[0m\r\n"); out.flush()
os.read(0, 1)
paste = b"a\xc2\x9b201~b\033[201~\003c"
out.write(b"\033]52;c;" + base64.b64encode(paste) + b"\007\033[42mSTORED\033[0m\r\n"); out.flush()
got = b""
while not got.endswith(b"Q"):
    got += os.read(0, 1)
out.write(b"got:" + got.hex().encode() + b"\r\n"); out.flush()
"""


def scenario_paste_filter(program, folder, _helper):
    config = red_config(folder, "#101010")
    with open(config, "a", encoding="utf-8") as f:
        f.write('green = "#0DBC79"\n')
    with Terminal(program, ["--config-file", config, *HELD, *SMALL, "-e", sys.executable, "-c", PASTE_CHILD],
                  folder) as term:
        term.find_window()
        wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.key("g")
        wait_for("the stored clipboard", lambda: term.pixel_count(GREEN) > 20)
        term.key("ctrl+shift+v")
        term.key("Q")
        term.close_after_child()
    # Start marker, the text without ESC, ETX and the 8-bit CSI, end marker, then the Q typed after it.
    expect_dump(folder, "got:" + (b"\033[200~" + b"a201~b[201~c" + b"\033[201~Q").hex())


def wine_profile_folder():
    """Under Wine the program makes the user's profile folder its working folder: the dump goes there."""
    profile = subprocess.run(["wine", "cmd", "/c", "echo %USERPROFILE%"], capture_output=True, text=True,
                             check=False).stdout.strip()
    folder = subprocess.run(["winepath", "-u", profile], capture_output=True, text=True, check=False).stdout.strip()
    for name in ("grid.json", "size.json", "config.json"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    return folder


def windows_path(path):
    return subprocess.run(["winepath", "-w", path], capture_output=True, text=True, check=False).stdout.strip()


FOREGROUND = (0xF8, 0xF8, 0xF2)  # the built-in configuration's


def scenario_wine_echo(program, folder, helper):
    profile = wine_profile_folder()
    with Terminal(program, [*SMALL, "-e", windows_path(helper), "0", "hello-wine"], folder, emulator=("wine",)) as term:
        term.find_window()
        wait_for("the child's text", lambda: term.pixel_count(FOREGROUND, 40) > 5)
        term.type("typed")
        term.key("Return")
        term.type("exit")
        term.key("Return")
        term.expect_exit()
    expect_dump(profile, "hello-wine", "got:typed")


def scenario_wine_drag_copy(program, folder, helper):
    profile = wine_profile_folder()
    with Terminal(program, ["-o", "window.padding={x=20,y=10}", *SMALL, "-e", windows_path(helper), "0", "dragwine"],
                    folder, emulator=("wine",)) as term:
        term.find_window()
        wait_for("the child's text", lambda: term.pixel_count(FOREGROUND, 40) > 5)
        drag_across(term, lambda p: min(p) > 150, 46, 66)
        copy_paste_enter(term)
        term.type("exit")
        term.key("Return")
        term.expect_exit()
    expect_dump(profile, "got:dragwine")


def main():
    scenario, program = sys.argv[1], os.path.abspath(sys.argv[2])
    helper = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    folder = tempfile.mkdtemp(prefix=f"vozizu-e2e-{scenario}-")
    try:
        globals()[f"scenario_{scenario}"](program, folder, helper)
    except Failure as failure:
        out = os.path.join(folder, "out.txt")
        if os.path.exists(out):
            with open(out, "rb") as f:
                sys.stderr.write(f.read().decode("utf-8", "replace")[-4000:])
        sys.stderr.write(f"\n{scenario}: {failure}\n")
        sys.exit(1)
    shutil.rmtree(folder, ignore_errors=True)
    print(f"{scenario}: ok")


if __name__ == "__main__":
    main()
