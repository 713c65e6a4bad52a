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
  marks_and_emoji combining marks are drawn over the characters they follow (as wide as the same
                  letters precomposed) and a colour emoji fits its two cells
  search_bar      the search bar takes the grid's last line while it is open (the terminal's and the
                  pseudoterminal's line counts, the bar's place and text), also under a message bar
  hint_relabel    hint labels follow output that moves the text; a typed label launches the match
                  drawn with it
  hint_scrolled_away  output that scrolls every hint match away ends hint selection: the next key
                  reaches the child
  hint_click      a click launches the hint under the pointer: a move off a highlighted hint and a
                  click in one xdotool command launch nothing, a click on a highlighted hint launches it
  hint_hyperlink  a hyperlink's target that is not a URL (a path in any form) starts no program and is
                  refused with a warning; URL targets reach the hint's program
  paste_filter    a bracketed paste of clipboard text that holds end markers (7-bit, and the 8-bit CSI
                  as UTF-8) reaches the child as one paste with every marker in it defused
  clipboard_order the child's clipboard reads and stores (OSC 52), each batch written at once, are
                  answered in order, each read with the clipboard as the stream left it
  replies_behind_input  a child that reads its input steadily gets every answer it asks for while a
                  paste of 3 MB or large clipboard answers wait ahead of it
  two_windows     a second window opened with a bound key runs its own shell: both take typed lines
                  and draw them; after the second closes the first draws on, with no GL error logged
  program_ends    the harness itself: a program killed or ended with its child where a scenario
                  does not expect it fails the scenario's next step at once (a wait for its window or
                  its pixels, a knock, a key press), saying how it ended; a wait for what the child
                  did before the end passes
  wine_echo       vozizu.exe runs the pseudoconsole test child, shows its text, takes typed lines
                  and closes with it
  wine_drag_copy  a drag selects the child's text; copy and paste give it back to the child
  wine_marks      combining marks under Wine, as in marks_and_emoji (Wine lists no colour emoji font)
  wine_search_bar the search bar takes the grid's last line while it is open, under a message bar
  wine_two_windows two_windows under Wine, with the pseudoconsole test child in both windows
  wine_idle       left alone (blinking cursor on and off), vozizu.exe wakes only for its timers and
                  uses next to no CPU
  wine_hint_click hint_click under Wine, with the pseudoconsole test child
  wine_hint_hyperlink  with explorer, rundll32's URL handler and cmd's start as a hint's program, a
                  hyperlink's target that is a plain path to a batch file runs nothing; a URL target
                  reaches each, which opens it with the handler of its scheme
  wine_clipboard_order clipboard_order under Wine, with the pseudoconsole test child
  wine_program_ends program_ends under Wine: the program killed, or ended with its child
  wine_run_script scripts/run.sh starting this build's vozizu.exe with --hold -e and a console program
                  that writes to its standard output (cmd by name; a program of the build by a Windows
                  path with a space): the window shows what it wrote; for a program that does not
                  exist, why it did not start. Paths given to run.sh name what they name in the
                  caller's folder (a relative --config-file, a relative --working-directory). A
                  subcommand reaches vozizu.exe as it is: migrate --dry-run prints the migrated file
                  and leaves it alone; --help and --version need no display

With VOZIZU_E2E_SHOTS set to a folder, the text scenarios save their screenshot there as a PNG. The
hint_click scenarios and wine_hint_hyperlink start the program that VOZIZU_LAUNCH_TEST_CHILD names (the
launch test child); wine_run_script copies the one that VOZIZU_REPLAY names (vozizu-replay, whose --text
output it shows).

Every scenario starts the program with a configuration file of its own: what the user keeps in
theirs never changes what a scenario sees.

Every wait polls an observable condition (a window, a file, a pixel, a process's end) until a
generous deadline; nothing waits for a fixed time (wine_idle's measured period is not a wait: it
leaves the window alone for that long and counts what happened). Every wait, and every step that
reads or drives the window, first asks whether the program is still running: a program that ended
where a scenario does not expect it fails the scenario at once with its status ("the program ended
with ..."), its output shown above the failure. Every external command has a deadline of its own:
one that does not end fails the scenario, naming the command.

The children that wait for the test to go on read lines from a FIFO that they hold open for reading
and writing for their whole life (see Terminal.knock): each line the test writes is taken by exactly
one read, however the two processes are scheduled.
"""

import copy
import json
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 60.0
# Seconds an external command (xdotool, import, a Wine tool) may take: only a hung one comes near it.
COMMAND_DEADLINE = 30.0
TITLE_BAR = 36  # pixels at the top of every window, drawn by the program


class Failure(Exception):
    pass


class ProgramEnded(Failure):
    def __init__(self, status, what):
        super().__init__(f"the program ended with {describe_status(status)}, during {what}")
        self.status = status


def run(command, timeout=COMMAND_DEADLINE, **options):
    """Runs an external command to its end with its output captured and no input: the finished
    process (subprocess.CompletedProcess). A command that runs longer than `timeout` seconds is killed
    and fails the scenario, named."""
    try:
        return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout, check=False,
                              **options)
    except subprocess.TimeoutExpired as expired:
        raise Failure(f"the command {shlex.join(command)} did not end within {timeout:.0f} s") from expired


def xdotool(*args):
    return run(["xdotool", *args], text=True).stdout.strip()


def unique_title():
    return f"e2e-{os.getpid()}-{time.monotonic_ns()}"


def describe_status(status):
    """A process's end as subprocess reports it: "status 1", "signal SIGKILL"."""
    if status < 0:
        try:
            return f"signal {signal.Signals(-status).name}"
        except ValueError:
            return f"signal {-status}"
    return f"status {status}"


class Terminal:
    """One running program with its own title, working folder and output files.

    The program is the process started here. Under Wine that is the Windows program itself: wine and
    scripts/run.sh exec the program's loader in the process they were started as, so the process ends
    when the Windows program does, with its status."""

    def __init__(self, program, args, folder, emulator=(), title=None):
        self.title = title or unique_title()
        self.folder = folder
        self.out = open(os.path.join(folder, "out.txt"), "wb")
        self.process = subprocess.Popen([*emulator, program, "--title", self.title, *args], cwd=folder,
                                        stdout=self.out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.window = None

    def output(self):
        self.out.flush()
        with open(os.path.join(self.folder, "out.txt"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def check_running(self, what):
        """Fails the scenario when the program has ended; `what` says what the scenario was doing."""
        status = self.process.poll()
        if status is not None:
            raise ProgramEnded(status, what)

    def wait_for(self, what, condition, deadline=DEADLINE):
        """Polls `condition` until it holds and returns its value. Fails at once when the program has
        ended without it, and after `deadline` seconds otherwise. The program's end is looked for before
        the condition: what its child did before the end (a file written, say) still counts."""
        end = time.monotonic() + deadline
        while True:
            status = self.process.poll()
            try:
                value = condition()
            except ProgramEnded as ended:
                raise ProgramEnded(ended.status, f"the wait for {what}") from None
            if value:
                return value
            if status is not None:
                raise ProgramEnded(status, f"the wait for {what}")
            if time.monotonic() > end:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(0.05)

    def xdotool(self, *args):
        """xdotool input for the running program (a key or a click for a program that ended would only
        lead a scenario astray). What only looks at the windows uses xdotool() itself: a wait that
        looks finds out about the program's end by its own."""
        self.check_running(f"xdotool {shlex.join(args)}")
        return xdotool(*args)

    def knock(self, name, text=""):
        """Writes `text` as a line into the FIFO `name` in the program's folder, from which the child
        reads a line whenever it waits for the test. The child holds the FIFO open for reading and
        writing for its whole life and reads from that descriptor (`exec 3<> name`, then
        `read -r line <&3`): the line waits in the FIFO until a read takes it, and no writer's close can
        end a read with end-of-file, so each line the test writes is taken by exactly one read however
        the two processes are scheduled. Waits only until the child has opened the FIFO."""
        self.check_running(f"the knock on {name}")
        path = os.path.join(self.folder, name)

        def opened():
            try:
                return os.open(path, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:  # the child has not opened it yet
                return None
        fd = self.wait_for(f"the child to open {name}", opened)
        try:
            os.write(fd, (text + "\n").encode())
        finally:
            os.close(fd)

    def find_window(self):
        def found():
            ids = self.windows()
            return ids[0] if ids else None
        self.window = self.wait_for("the window", found)
        return self.window

    def windows(self):
        """The ids of every window with the terminal's title (a window the program opened itself has the
        title given by `-o window.title`)."""
        return xdotool("search", "--name", f"^{self.title}$").split()

    def view(self, window):
        """The same program seen through another of its windows."""
        other = copy.copy(self)
        other.window = window
        return other

    def find_geometry(self):
        """The window's place and size (X, Y, WIDTH, HEIGHT), or None once it is gone."""
        values = {}
        for line in xdotool("getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values if "WIDTH" in values else None

    def geometry(self):
        values = self.find_geometry()
        if values is None:
            self.check_running("a look at the window")
            raise Failure(f"the window {self.window} is gone")
        return values

    def capture(self, g, *output):
        """Takes the pixels of the window, whose geometry is `g`, into `output` (import's options and
        file). They are taken from the screen at the window's place: given the id of a window that is
        gone, import asks the user to pick one instead and holds a grab of the whole X server until it
        is killed, which stops every other client of the display (the program too, whose end may need
        the server)."""
        return run(["import", "-window", "root", "-crop", f"{g['WIDTH']}x{g['HEIGHT']}+{g['X']}+{g['Y']}", *output])

    def screenshot(self):
        """The window's pixels as (width, height, rgb bytes), or None while none can be taken (a window
        that is gone shows nothing). Pixels taken when the program may have ended are not its window's:
        that fails the scenario."""
        g = self.find_geometry()
        data = self.capture(g, "-depth", "8", "rgb:-").stdout if g else b""
        self.check_running("a screenshot")
        if g is None or len(data) != g["WIDTH"] * g["HEIGHT"] * 3:
            return None
        return g["WIDTH"], g["HEIGHT"], data

    def rows_of(self, colour, tolerance=8):
        """The rows below the drawn title bar that `colour` fills more than half of, and the screenshot's
        height (none while no screenshot can be taken)."""
        shot = self.screenshot()
        if shot is None:
            return None
        width, height, data = shot
        rows = []
        for y in range(TITLE_BAR, height):
            hits = sum(1 for x in range(0, width, 4) if near(data, (y * width + x) * 3, colour, tolerance))
            if hits * 4 > width // 2:
                rows.append(y)
        return rows, height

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
        self.xdotool("windowfocus", "--sync", self.window)

    def activate(self):
        """Makes this window of the program the one that takes typing. Without a window manager the X
        focus alone does not move Wine's keyboard between the windows of one program: a click does, so
        the window gets one in the middle of its grid."""
        g = self.geometry()
        self.xdotool("mousemove", "--window", self.window, str(g["WIDTH"] // 2), str(g["HEIGHT"] // 2))
        self.xdotool("click", "1")
        self.focus()

    def type(self, text):
        self.focus()
        self.xdotool("type", "--delay", "20", text)

    def key(self, *keys):
        self.focus()
        self.xdotool("key", "--delay", "20", *keys)

    def expect_exit(self):
        """Waits for the program to end on its own, with status 0."""
        try:
            status = self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired as expired:
            raise Failure(f"the program did not end within {DEADLINE:.0f} s") from expired
        if status != 0:
            raise Failure(f"the program ended with {describe_status(status)}, not status 0")

    def close_after_child(self):
        """For a program started with --hold --print-events: once the child has exited (its last output
        read, as --hold drains it), closes the window with its drawn close button."""
        self.wait_for("the child's exit", lambda: "ChildExit" in self.output())
        if self.process.poll() is not None:
            raise Failure("the window closed although --hold was given")
        # The drawn close button: the last of the title bar's buttons, at the top right.
        width = self.geometry()["WIDTH"]
        self.xdotool("mousemove", "--window", self.window, str(width - 12), "18")
        self.xdotool("click", "--window", self.window, "1")
        self.expect_exit()

    # Used as a context: whatever happens, the program does not outlive the scenario.
    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()


def near(data, i, colour, tolerance):
    return all(abs(data[i + k] - colour[k]) <= tolerance for k in range(3))


def cell_height(height, lines):
    """The cell height of a window sized for `lines` lines without padding (the drawn title bar's
    height lies above and below the grid)."""
    if (height - 2 * TITLE_BAR) % lines:
        raise Failure(f"a window of {height} pixels does not hold {lines} whole lines")
    return (height - 2 * TITLE_BAR) // lines


def expect_band(term, colour, first_line, lines, what, tolerance=8):
    """Waits until `colour` fills the rows of grid lines `first_line` onwards (counted from the top of
    the grid, `lines` of them fitting the window), starting exactly there."""
    def top_row():
        found = term.rows_of(colour, tolerance)
        return found if found and found[0] else None
    rows, height = term.wait_for(what, top_row)
    expected = TITLE_BAR + first_line * cell_height(height, lines)
    if abs(rows[0] - expected) > 1:
        raise Failure(f"{what} begins at row {rows[0]}, not at the top of grid line {first_line} (row {expected})")
    return rows


def file_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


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
        term.wait_for("the red text", lambda: term.pixel_count(RED) > 20)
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
        term.wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.key("ctrl+c")
        term.close_after_child()
    expect_dump(folder, "byte:03")


def scenario_hold(program, folder, _helper):
    config = red_config(folder, "#101010")
    with Terminal(program, ["--config-file", config, *HELD, *SMALL, "-e", "sh", "-c",
                            r'printf "\033[41mDONE\033[0m\n"'], folder) as term:
        term.find_window()
        term.wait_for("the child's exit", lambda: "ChildExit" in term.output())
        # The window stays and shows the child's output after its exit.
        term.wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.close_after_child()
    expect_dump(folder, "DONE")


def scenario_reload_colours(program, folder, _helper):
    config = red_config(folder, "#203040")
    with Terminal(program, ["--config-file", config, *SMALL, "-e", "sh", "-c", 'read line'], folder) as term:
        term.find_window()
        term.wait_for("the first background", lambda: term.pixel_count((0x20, 0x30, 0x40), 2) > 500)
        red_config(folder, "#5090D0")
        term.wait_for("the reloaded background", lambda: term.pixel_count((0x50, 0x90, 0xD0), 2) > 500)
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
    term.xdotool("mousemove", "--window", term.window, str(min(xs) + 1), str(y))
    term.xdotool("mousedown", "--window", term.window, "1")
    term.xdotool("mousemove", "--window", term.window, str((min(xs) + max(xs)) // 2), str(y))
    term.xdotool("mousemove", "--window", term.window, str(max(xs) - 1), str(y))
    term.xdotool("mouseup", "--window", term.window, "1")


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
        term.wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        drag_across(term, lambda p: abs(p[0] - RED[0]) < 8 and abs(p[1] - RED[1]) < 8, 46, 90)
        copy_paste_enter(term)
        term.close_after_child()
    expect_dump(folder, "got:dragme")


# Combining marks after "e" and "a", the same letters precomposed, and a colour emoji, two cells apart.
MARKED_WORDS = ["e\u0301a\u0308", "\u00e9\u00e4"]
EMOJI = "\U0001F44D"
# An installed font (no message bar about a missing one) and padding that keeps the text clear of the
# window's border.
TEXT_FONT = ["-o", 'font.normal={family="DejaVu Sans Mono"}', "-o", "window.padding={x=20,y=10}"]


def ink_words(shot, background, top=TITLE_BAR):
    """Columns of the pixels that differ from `background` in the first line of text (the first run of
    rows with such pixels below the title bar, inside the window's border), split into words at gaps
    of at least 4 pixels: a list of (first, last) columns."""
    width, height, data = shot
    columns = set()
    blank_rows = 0
    for y in range(top, height - 4):
        row = set()
        for x in range(4, width - 4):
            i = (y * width + x) * 3
            if sum(abs(data[i + c] - background[c]) for c in range(3)) > 90:
                row.add(x)
        blank_rows = 0 if row else blank_rows + 1
        if columns and blank_rows > 2:
            break
        columns |= row
    words = []
    for x in sorted(columns):
        if words and x - words[-1][1] < 5:
            words[-1][1] = x
        else:
            words.append([x, x])
    return [tuple(word) for word in words]


def expect_marks_on_their_letters(words):
    """The combining word is drawn as wide as the precomposed one: each mark over its own letter."""
    if len(words) < 2:
        raise Failure(f"expected the two words apart, found ink in {words}")
    combining = words[0][1] - words[0][0]
    precomposed = words[1][1] - words[1][0]
    if abs(combining - precomposed) > 2:
        raise Failure(f"the marked letters span {combining} pixels, precomposed {precomposed}: {words}")


def save_shot(term, name):
    folder = os.environ.get("VOZIZU_E2E_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        term.capture(term.geometry(), os.path.join(folder, name + ".png"))


def yellow_box(shot):
    """The bounding box (width, height) of the emoji's yellow pixels below the title bar, or None."""
    width, height, data = shot
    xs, ys = [], []
    for y in range(TITLE_BAR, height):
        for x in range(width):
            i = (y * width + x) * 3
            if data[i] > 160 and data[i + 1] > 110 and data[i + 2] < 90:
                xs.append(x)
                ys.append(y)
    return (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if xs else None


def scenario_marks_and_emoji(program, folder, _helper):
    config = red_config(folder, "#101010")
    text = "  ".join([*MARKED_WORDS, EMOJI])
    with Terminal(program, ["--config-file", config, *TEXT_FONT, *HELD, *SMALL, "-e", "sh", "-c",
                            f"printf '%s' '{text}'"], folder) as term:
        term.find_window()
        term.wait_for("the emoji", lambda: (shot := term.screenshot()) and yellow_box(shot))
        save_shot(term, "marks_and_emoji")
        shot = term.wait_for("a screenshot", term.screenshot)
        expect_marks_on_their_letters(ink_words(shot, (0x10, 0x10, 0x10)))
        box = yellow_box(shot)
        # Two cells of 11.25-point text are about 18 pixels wide and 17 high.
        if box[0] > 24 or box[1] > 24:
            raise Failure(f"the emoji is {box[0]} x {box[1]} pixels, larger than its two cells")
        term.close_after_child()


# Colours of the scenarios below, none of them near another or near the background.
MARKER = (0x31, 0xCD, 0x31)        # the children's text on green ("READY")
END_MARKER = (0x31, 0x31, 0xCD)    # ... and on blue ("END")
FOOTER_BG = (0x20, 0x40, 0xC0)     # the search bar
FOOTER_FG = (0xF0, 0xF0, 0x30)
LABEL_BG = (0xFF, 0x00, 0xFF)      # the first cell of a hint label
GRID_LINES = 24
LAYOUT = ["-o", f"window.dimensions={{columns=80,lines={GRID_LINES}}}"]
# An override that cannot apply: its error shows in the message bar.
MESSAGE = ["-o", "font.size=\"big\""]


def hex_colour(colour):
    return "#" + "".join(f"{c:02X}" for c in colour)


def display_config(folder, extra=""):
    path = os.path.join(folder, "vozizu.toml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'''[font.normal]
family = "DejaVu Sans Mono"
[colors.primary]
background = "#101010"
[colors.normal]
red = "#CD3131"
green = "{hex_colour(MARKER)}"
blue = "{hex_colour(END_MARKER)}"
[colors.footer_bar]
foreground = "{hex_colour(FOOTER_FG)}"
background = "{hex_colour(FOOTER_BG)}"
[colors.hints.start]
foreground = "#101010"
background = "{hex_colour(LABEL_BG)}"
{extra}''')
    return path


def sizes_child(folder):
    """A bash script: green "READY", then for every line knocked into the FIFO "ask" (Terminal.knock)
    one line in sizes.txt: that line, the terminal's line count (its answer to CSI 18 t) and the
    pseudoterminal's (stty size). The line "quit" ends it."""
    return f'''cd {shlex.quote(folder)}
exec 3<> ask
stty raw -echo
printf '\\033[42mREADY\\033[0m\\r\\n'
while read -r tag <&3 && [ "$tag" != quit ]; do
  printf '\\033[18t'
  reply=
  while IFS= read -r -n 1 c; do reply="$reply$c"; [ "$c" = t ] && break; done
  lines=${{reply#*;}}
  echo "$tag ${{lines%%;*}} $(stty size | cut -d' ' -f1)" >> sizes.txt
done
'''


def fifo_line_counts(term, tag):
    """Line counts from the sizes child: the terminal's and the pseudoterminal's."""
    term.knock("ask", tag)
    answer = term.wait_for(f"the line counts at {tag}", lambda: next(
        (line.split() for line in file_lines(os.path.join(term.folder, "sizes.txt")) if line.startswith(tag + " ")),
        None))
    return {"terminal": int(answer[1]), "pseudoterminal": int(answer[2])}


def expect_line_counts(term, line_counts, tag, lines):
    counts = line_counts(term, tag)
    if any(count != lines for count in counts.values()):
        raise Failure(f"{tag}: line counts {counts}, not {lines}")


def expect_search_bar_text(term, rows):
    """ "Search: " in the bar's colours: its text pixels lie within the first eight columns (the
    cursor's underline under the ninth)."""
    width, _, data = term.screenshot()
    column = width / 80
    xs = {x for y in rows for x in range(width) if near(data, (y * width + x) * 3, FOOTER_FG, 8)}
    if not xs or max(xs) >= 9 * column or min(xs) >= column:
        raise Failure(f"the search bar's text spans pixels {min(xs, default=None)}..{max(xs, default=None)}, "
                      f"not the first eight columns ({column} pixels each)")


def search_bar_round(term, line_counts, lines, tag, message=False):
    """With `lines` lines of grid showing (above a message bar when `message`): the search bar opens
    on the last of them, which the line counts lose, and gives it back when it closes. A message
    stays whole below the search bar."""
    expect_line_counts(term, line_counts, f"{tag}-before", lines)
    term.key("ctrl+shift+f")
    rows = expect_band(term, FOOTER_BG, lines - 1, GRID_LINES, "the search bar")
    expect_search_bar_text(term, rows)
    if message:
        expect_band(term, RED, lines, GRID_LINES, "the message bar under the search bar")
    expect_line_counts(term, line_counts, f"{tag}-open", lines - 1)
    term.key("Escape")
    term.wait_for("the search bar to close", lambda: not (term.rows_of(FOOTER_BG) or ([1], 0))[0])
    expect_line_counts(term, line_counts, f"{tag}-closed", lines)


def first_message_line(term):
    """The grid line the message bar begins on, once it is drawn."""
    rows, height = term.wait_for("the message bar", lambda: message_bar(term))
    return (rows[0] - TITLE_BAR) // cell_height(height, GRID_LINES)


def scenario_search_bar(program, folder, _helper):
    os.mkfifo(os.path.join(folder, "ask"))
    config = display_config(folder)
    child = ["-e", "bash", "-c", sizes_child(folder)]
    with Terminal(program, ["--config-file", config, *LAYOUT, *child], folder) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(MARKER) > 20)
        search_bar_round(term, fifo_line_counts, GRID_LINES, "plain")
        term.knock("ask", "quit")
        term.expect_exit()
    # An error in the message bar takes its lines too; the search bar goes between the grid and the
    # message, whose lines all stay inside the window's grid area.
    with Terminal(program, ["--config-file", config, *LAYOUT, *MESSAGE, *child], folder) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(MARKER) > 20)
        search_bar_round(term, fifo_line_counts, first_message_line(term), "message", message=True)
        term.knock("ask", "quit")
        term.expect_exit()


def message_bar(term):
    """The rows of the message bar (an error's, in red) and the window's height, once it is drawn."""
    found = term.rows_of(RED)
    return found if found and found[0] else None


def launched(folder):
    return file_lines(os.path.join(folder, "launched.txt"))


def hint_config(folder):
    """A hint for "probe-" words, started with Ctrl+Shift+O, that records what it launches."""
    record = f"printf '%s\\n' \"$1\" >> {shlex.quote(os.path.join(folder, 'launched.txt'))}"
    return display_config(folder, f'''[[hints.enabled]]
regex = "probe-[a-z]+"
binding = {{ key = "O", mods = "Control|Shift" }}
command = {{ program = "sh", args = ["-c", {json.dumps(record)}, "sh"] }}
''')


def label_lines(term):
    """The grid lines that show a hint label's first cell in the first column."""
    shot = term.screenshot()
    if shot is None:
        return None
    width, height, data = shot
    ch = cell_height(height, GRID_LINES)
    column = width // 80
    return sorted({(y - TITLE_BAR) // ch for y in range(TITLE_BAR, height - TITLE_BAR)
                   if near(data, (y * width + column // 2) * 3, LABEL_BG, 8)})


# In the hint_terminal child: waits for the test's next knock on the FIFO "more" (Terminal.knock).
AWAIT_KNOCK = "read -r _ <&3"


def hint_terminal(program, folder, after_knock):
    """A window whose child writes the matches probe-aaa and probe-bbb on the first two lines, then
    runs the shell commands `after_knock` once the test knocks on the FIFO "more" (which they may
    await again with AWAIT_KNOCK). Hint selection is started with both matches labelled."""
    os.mkfifo(os.path.join(folder, "more"))
    child = (f"cd {shlex.quote(folder)}; exec 3<> more; "
             f"printf 'probe-aaa\\nprobe-bbb\\n\\033[42mREADY\\033[0m'; {AWAIT_KNOCK}; {after_knock}")
    term = Terminal(program, ["--config-file", hint_config(folder), *LAYOUT, "-e", "sh", "-c", child], folder)
    try:
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(MARKER) > 20)
        term.key("ctrl+shift+o")
        # The lowest match gets the first label (j), the one above it the second (f).
        term.wait_for("the labels on lines 0 and 1", lambda: label_lines(term) == [0, 1])
    except BaseException:
        term.__exit__()
        raise
    return term


def scenario_hint_relabel(program, folder, _helper):
    with hint_terminal(program, folder, f"printf '\\n%.0s' $(seq 22); printf 'probe-ccc'; {AWAIT_KNOCK}") as term:
        # Output moves probe-bbb to the top line and writes probe-ccc on the last: the labels follow.
        term.knock("more")
        term.wait_for("the labels on lines 0 and 23", lambda: label_lines(term) == [0, GRID_LINES - 1])
        term.type("f")  # drawn on probe-bbb now (before the output, on probe-aaa)
        term.wait_for("the launch", lambda: launched(folder))
        if launched(folder) != ["probe-bbb"]:
            raise Failure(f"the label f launched {launched(folder)}, not the match drawn with it")
        term.knock("more")
        term.expect_exit()


def scenario_hint_scrolled_away(program, folder, _helper):
    after = "seq 90; printf '\\033[44mEND\\033[0m'; read -r line; echo \"got:$line\" > got.txt"
    with hint_terminal(program, folder, after) as term:
        term.knock("more")
        # The frame that shows the end of the output found no match left: selection is over, and
        # the next key goes to the child.
        term.wait_for("the end of the output", lambda: term.pixel_count(END_MARKER) > 20)
        if term.pixel_count(LABEL_BG):
            raise Failure("hint labels are still drawn after every match scrolled away")
        term.type("x")
        term.key("Return")
        term.wait_for("the child's line", lambda: file_lines(os.path.join(folder, "got.txt")))
        if file_lines(os.path.join(folder, "got.txt")) != ["got:x"]:
            raise Failure(f"the child read {file_lines(os.path.join(folder, 'got.txt'))}, not the typed x")
        term.expect_exit()


# The first line the hint_click scenarios show: two hint matches, each with the column it starts in.
CLICK_WORDS = ["see", "probe-aaa", "and", "probe-bbb"]
CLICK_COLUMNS = {"probe-aaa": 4, "probe-bbb": 18}
CLICK_BACKGROUND = (0x10, 0x10, 0x10)  # display_config's


def click_hint_config(folder, path):
    """A hint for each word, picked by the mouse, that starts the launch test child with a report file
    of its own in `folder`. `path` gives a file's path as the program sees it."""
    child = path(os.environ["VOZIZU_LAUNCH_TEST_CHILD"])
    return display_config(folder, "".join(f'''[[hints.enabled]]
regex = "{word}"
mouse = {{ enabled = true }}
command = {{ program = {json.dumps(child)}, args = [{json.dumps(path(os.path.join(folder, word + ".txt")))}] }}
''' for word in CLICK_COLUMNS))


def word_rows(term, word):
    """For each pixel row of the first grid line: the share of the pixels under `word` that are not
    background."""
    shot = term.screenshot()
    if shot is None:
        return []
    width, height, data = shot
    column = width / 80
    xs = range(int(CLICK_COLUMNS[word] * column), int((CLICK_COLUMNS[word] + len(word)) * column))
    return [sum(1 for x in xs if not near(data, (y * width + x) * 3, CLICK_BACKGROUND, 40)) / len(xs)
            for y in range(TITLE_BAR, TITLE_BAR + cell_height(height, GRID_LINES))]


def underlined(term, word):
    """Whether the highlight's underline is drawn under `word`: a row inked along nearly all of it
    (the letters alone leave gaps)."""
    return any(share > 0.9 for share in word_rows(term, word))


def hint_click(program, folder, emulator, child, path):
    """A click launches the hint under the pointer at the click, not the one highlighted before it: a
    move off a highlighted hint and a click in one xdotool command launch nothing; a click on another
    highlighted hint launches that one."""
    reports = {word: os.path.join(folder, word + ".txt") for word in CLICK_COLUMNS}
    with Terminal(program, ["--config-file", path(click_hint_config(folder, path)), *LAYOUT, "-e", *child], folder,
                  emulator=emulator) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: any(word_rows(term, "probe-bbb")))
        geometry = term.geometry()
        column = geometry["WIDTH"] / 80
        y = str(TITLE_BAR + cell_height(geometry["HEIGHT"], GRID_LINES) // 2)

        def hover(word):
            x = int((CLICK_COLUMNS[word] + len(word) / 2) * column)
            term.xdotool("mousemove", "--window", term.window, str(x), y)
            term.wait_for(f"the highlight of {word}", lambda: underlined(term, word))

        def reset_click_count():
            # A press of another button: the next left click is not a double click (which launches
            # nothing), however soon it follows.
            term.xdotool("click", "8")

        # The move and the click reach the window in one batch of its events only some of the time
        # (natively about every other time): enough rounds that one of them does.
        for _ in range(8):
            hover("probe-aaa")
            term.xdotool("mousemove", "--window", term.window, str(int(40.5 * column)), y, "click", "1")
            reset_click_count()
        hover("probe-bbb")
        term.xdotool("click", "1")
        term.wait_for("the launch of probe-bbb", lambda: file_lines(reports["probe-bbb"]))
        if os.path.exists(reports["probe-aaa"]):
            raise Failure("a click away from probe-aaa launched it")
        if file_lines(reports["probe-bbb"])[0] != "arg=probe-bbb":
            raise Failure(f"the click on probe-bbb launched {file_lines(reports['probe-bbb'])}")
        term.activate()  # the launched program may have taken the focus
        term.type("exit")
        term.key("Return")
        term.expect_exit()


def scenario_hint_click(program, folder, _helper):
    hint_click(program, folder, (), ["sh", "-c", f"printf '%s\\n' '{' '.join(CLICK_WORDS)}'; read -r _"],
               lambda p: p)


# The hint_hyperlink scenarios: OSC 8 links labelled CLICKME, one a line from the top, and hints for
# hyperlinks that each start a program of their own with Ctrl+Shift and a key. The labels come from
# LINK_ALPHABET (13 labels of one character), handed out from the lowest link up.
LINK_TEXT = "CLICKME"
LINK_ALPHABET = "abcdefghijklmnopqrstuvwxyz"
REFUSED_LINK = "a hyperlink's target is opened only as a URL with a scheme"
REFUSED_FILE_URL = "a file URL can name a program, which opening would run"
LINKS_READY = "\033[42mREADY\033[0m"  # written after the links


def link_lines(targets):
    return "\r\n".join(f"\033]8;;{target}\033\\{LINK_TEXT}\033]8;;\033\\" for target in targets)


def link_hints_config(folder, hints):
    """One hint for hyperlinks per (key, program, arguments)."""
    return display_config(folder, f'[hints]\nalphabet = "{LINK_ALPHABET}"\n' + "".join(f'''[[hints.enabled]]
hyperlinks = true
binding = {{ key = "{key}", mods = "Control|Shift" }}
command = {{ program = {json.dumps(program)}, args = {json.dumps(args)} }}
''' for key, program, args in hints))


def choose_link(term, key, line, links):
    """Starts the hint of Ctrl+Shift+`key` and types the label of the link on `line` (of `links`)."""
    term.key(f"ctrl+shift+{key}")
    term.wait_for("the links' labels", lambda: label_lines(term) == list(range(links)))
    term.type(LINK_ALPHABET[links - 1 - line])


def expect_refusals(term, targets):
    """The program's output warns that it is not opening each of the `targets` (a hyperlink's target
    that is not a URL), as often as it is listed."""
    for target in set(targets):
        warning = f"Not opening {json.dumps(target)}: {REFUSED_LINK}"
        if term.output().count(warning) != targets.count(target):
            raise Failure(f"not {targets.count(target)} warnings {warning!r} in the output")


def scenario_hint_hyperlink(program, folder, _helper):
    """A hyperlink's target that is not a URL starts no program, in any form; one that is a URL does."""
    record = f"printf '%s\\n' \"$1\" >> {shlex.quote(os.path.join(folder, 'launched.txt'))}"
    tool = os.path.join(folder, "tool.sh")
    refused = [tool, "tool.sh", " " + tool, "C:\\probe\\tool.exe", "\\\\host\\share\\tool.exe"]
    opened = ["https://a.example/?x=1", "foo+bar:x"]
    targets = [*refused, "file://" + tool, *opened]
    with open(os.path.join(folder, "links.txt"), "w", encoding="utf-8", newline="") as f:
        f.write(link_lines(targets) + "\r\n" + LINKS_READY)
    config = link_hints_config(folder, [("E", "sh", ["-c", record, "sh"])])
    with Terminal(program, ["--config-file", config, *LAYOUT, "-e", "sh", "-c", "cat links.txt; read -r _"],
                  folder) as term:
        term.find_window()
        term.wait_for("the links", lambda: term.pixel_count(MARKER) > 20)
        for line in range(len(targets)):
            choose_link(term, "e", line, len(targets))
        # The file URL's warning follows the other refusals; the launches follow it.
        term.wait_for("the file URL's warning", lambda: REFUSED_FILE_URL in term.output())
        term.wait_for("the launches", lambda: len(launched(folder)) >= len(opened))
        if sorted(launched(folder)) != sorted(opened):
            raise Failure(f"the hint's program was started with {launched(folder)}, not {opened}")
        expect_refusals(term, refused)
        term.key("Return")
        term.expect_exit()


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
        term.wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.key("g")
        term.wait_for("the stored clipboard", lambda: term.pixel_count(GREEN) > 20)
        term.key("ctrl+shift+v")
        term.key("Q")
        term.close_after_child()
    # Start marker, the text without ESC, ETX and the 8-bit CSI, end marker, then the Q typed after it.
    expect_dump(folder, "got:" + (b"\033[200~" + b"a201~b[201~c" + b"\033[201~Q").hex())


# Reads its input raw. After a key press (the terminal honours clipboard requests only while its window
# has the focus) it writes each row's clipboard requests in one write, the clipboard holding A, and
# prints the answers it got in order; device attributes asked after the requests are answered after
# them, so their report ends the answers.
CLIPBOARD_ORDER_CHILD = r"""
import base64, os, re, sys, tty
tty.setraw(0)
out = sys.stdout.buffer
def store(text): return b"\033]52;c;" + base64.b64encode(text.encode()) + b"\007"
LOAD = b"\033]52;c;?\007"
REPORT = re.compile(rb"\033\[\?[0-9;]*c")
def ask(requests):
    out.write(requests + b"\033[c"); out.flush()
    got = b""
    while not REPORT.search(got):
        got += os.read(0, 65536)
    answers = re.findall(rb"\033\]52;c;([A-Za-z0-9+/=]*)\007", got)
    return ",".join(base64.b64decode(a).decode() for a in answers)
out.write(b"\033[41mREADY\033[0m\r\n"); out.flush()
os.read(0, 1)
for name, requests in [("r1", LOAD + store("B") + LOAD), ("r2", store("X") + LOAD + store("C")),
                       ("r3", LOAD + LOAD), ("r4", store("D") + LOAD + store("E") + LOAD)]:
    ask(store("A"))
    first = ask(requests)
    out.write(f"{name}={first};then={ask(LOAD)}\r\n".encode()); out.flush()
"""


def scenario_clipboard_order(program, folder, _helper):
    config = red_config(folder, "#101010")
    with Terminal(program, ["--config-file", config, *HELD, *SMALL, "-o", 'terminal.osc52="CopyPaste"', "-e",
                            sys.executable, "-c", CLIPBOARD_ORDER_CHILD], folder) as term:
        term.find_window()
        term.wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.key("g")
        term.close_after_child()
    # Each row's answers, then what a read after the row gets: the row's last store.
    expect_dump(folder, "r1=A,B;then=B", "r2=X;then=C", "r3=A,A;then=A", "r4=D,E;then=E")


# Reads its input raw, 4 KiB at a time, and asks for device attributes while input it has not read yet
# waits ahead of the answer: a paste of 3 MB it stored itself (asked once 100 KB of it have arrived), then
# one and three clipboard reads of 1 MiB with the question in the same write. Each row waits for every
# answer it is owed, so a lost one fails the test by its deadline; it then prints what it got.
REPLIES_CHILD = r"""
import base64, os, re, sys, tty
tty.setraw(0)
out = sys.stdout.buffer
PASTE = 3_100_000  # an OSC 52 store carries at most 3 MiB
REPORT = re.compile(rb"\033\[\?[0-9;]*c")
ANSWER = re.compile(rb"\033\]52;c;([A-Za-z0-9+/=]*)\007")
def store(text): return b"\033]52;c;" + base64.b64encode(text) + b"\007"
LOAD = b"\033]52;c;?\007"
class Input:
    # What has arrived, with running counts of paste bytes, answers (each ends with BEL) and reports.
    def __init__(self):
        self.chunks, self.tail, self.pasted, self.answers, self.reports = [], b"", 0, 0, 0
    def read_until(self, done):
        while not done(self):
            chunk = os.read(0, 4096)
            self.chunks.append(chunk)
            self.pasted += chunk.count(b"p")
            self.answers += chunk.count(b"\007")
            self.reports += len(REPORT.findall(self.tail + chunk)) - len(REPORT.findall(self.tail))
            self.tail = (self.tail + chunk)[-16:]
        return self
    def answer_sizes(self):
        return ",".join(str(len(base64.b64decode(a))) for a in ANSWER.findall(b"".join(self.chunks)))
out.write(b"\033[41mREADY\033[0m\r\n"); out.flush()
os.read(0, 1)
out.write(store(b"p" * PASTE) + b"\033[42mSTORED\033[0m\r\n"); out.flush()
got = Input().read_until(lambda got: got.pasted >= 100_000)
out.write(b"\033[c"); out.flush()
got.read_until(lambda got: got.pasted >= PASTE and got.reports >= 1)
results = [f"paste={got.pasted};reports={got.reports}"]
out.write(store(b"c" * (1 << 20))); out.flush()
for name, loads in (("one", 1), ("three", 3)):
    out.write(LOAD * loads + b"\033[c"); out.flush()
    got = Input().read_until(lambda got: got.answers >= loads and got.reports >= 1)
    results.append(f"{name}={got.answer_sizes()};reports={got.reports}")
out.write(("\r\n".join(results) + "\r\n").encode()); out.flush()
"""


def scenario_replies_behind_input(program, folder, _helper):
    config = red_config(folder, "#101010")
    with open(config, "a", encoding="utf-8") as f:
        f.write('green = "#0DBC79"\n')
    with Terminal(program, ["--config-file", config, *HELD, *SMALL, "-o", 'terminal.osc52="CopyPaste"', "-e",
                            sys.executable, "-c", REPLIES_CHILD], folder) as term:
        term.find_window()
        term.wait_for("the red text", lambda: term.pixel_count(RED) > 20)
        term.key("g")
        term.wait_for("the stored clipboard", lambda: term.pixel_count(GREEN) > 20)
        term.key("ctrl+shift+v")
        term.close_after_child()
    expect_dump(folder, "paste=3100000;reports=1", "one=1048576;reports=1", "three=1048576,1048576,1048576;reports=1")


def two_window_config(folder, title, shell, top):
    """A configuration whose windows are titled `title`, run `shell` and open at `top` pixels from the top
    of the screen, with a key that opens a new window. Green and blue are the markers' colours."""
    path = os.path.join(folder, "vozizu.toml")
    with open(path + ".new", "w", encoding="utf-8") as f:
        f.write(f"""[font.normal]
family = "DejaVu Sans Mono"
[colors.primary]
background = "#101010"
foreground = "{hex_colour(FOREGROUND)}"
[colors.normal]
red = "#CD3131"
green = "{hex_colour(MARKER)}"
blue = "{hex_colour(END_MARKER)}"
[window]
title = {json.dumps(title)}
position = {{ x = 0, y = {top} }}
[terminal]
shell = {shell}
[keyboard]
bindings = [{{ key = "N", mods = "Control|Shift", action = "CreateNewWindow" }}]
""")
    os.replace(path + ".new", path)
    return path


def open_second_window(term, config_args, ready):
    """Opens a second window with the bound key, below the first (a covered window has no pixels to take
    a screenshot of on an X server without a compositor), and waits until `ready(view)` holds for both.
    The configuration is rewritten for the new window's place and reloaded first, so the program places
    it itself. Returns the view of the new window."""
    two_window_config(*config_args, term.geometry()["HEIGHT"] + 10)
    term.wait_for("the reloaded configuration", lambda: "Reloading configuration file" in term.output())
    term.key("ctrl+shift+n")
    window = term.wait_for("the second window", lambda: next((w for w in term.windows() if w != term.window), None))
    second = term.view(window)
    term.wait_for("both windows' children", lambda: ready(term) and ready(second))
    return second


def expect_closed(term, window):
    term.wait_for("the second window to close", lambda: window not in term.windows())


def expect_no_gl_errors(term):
    """Nothing the verbose log says of a failed swap or of an error the GL driver reported."""
    errors = [line for line in term.output().splitlines() if "[gl_render]" in line or "swap_buffers" in line]
    if errors:
        raise Failure(f"{len(errors)} GL errors were logged, the first: {errors[:3]}")


# Shows READY on green, then a band of colour n for each line n typed; the line q ends it.
BANDS_CHILD = (r'printf "\033[42mREADY\033[0m\n"; '
               r'while read -r c && [ "$c" != q ]; do printf "\033[4%sm%40s\033[0m\n" "$c" ""; done')


def scenario_two_windows(program, folder, _helper):
    title = unique_title()
    config_args = (folder, title, f'{{ program = "sh", args = ["-c", {json.dumps(BANDS_CHILD)}] }}')
    # -vv: the log tells when the configuration was reloaded, and what GL reports.
    with Terminal(program, ["--config-file", two_window_config(*config_args, 0), *LAYOUT, "-vv"], folder,
                  title=title) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(MARKER) > 20)
        second = open_second_window(term, config_args, lambda view: view.pixel_count(MARKER) > 20)
        term.activate()
        term.key("ctrl+equal")  # a larger font in the first window alone
        term.type("1")
        term.key("Return")
        second.activate()
        second.type("4")
        second.key("Return")
        term.wait_for("the first window's line", lambda: term.pixel_count(RED) > 100)
        term.wait_for("the second window's line", lambda: second.pixel_count(END_MARKER) > 100)
        if term.pixel_count(END_MARKER) or second.pixel_count(RED):
            raise Failure("a window shows a line typed into the other")
        # The second window ends with its child; the first draws on.
        second.type("q")
        second.key("Return")
        expect_closed(term, second.window)
        term.activate()
        term.type("4")
        term.key("Return")
        term.wait_for("the first window's line after the second closed", lambda: term.pixel_count(END_MARKER) > 100)
        term.type("q")
        term.key("Return")
        term.expect_exit()
        expect_no_gl_errors(term)


# The harness itself: a program that ends where a scenario does not expect it fails the scenario at
# once, saying how it ended, whatever step the scenario is at: never by a hang, nor by running out a
# wait's deadline (which would fail these checks too, by its different message). What the program's
# child did before the end still counts.


def ended(term):
    """Waits until the program has ended, leaving the process unreaped: the harness has to find out
    itself."""
    end = time.monotonic() + DEADLINE
    while not os.waitid(os.P_PID, term.process.pid, os.WEXITED | os.WNOWAIT | os.WNOHANG):
        if time.monotonic() > end:
            raise Failure(f"the program did not end within {DEADLINE:.0f} s")
        time.sleep(0.05)


def killed(term):
    os.kill(term.process.pid, signal.SIGKILL)
    ended(term)


def wait_for_never_drawn(term):
    term.wait_for("a colour that is never drawn", lambda: term.pixel_count(LABEL_BG) > 0)


def expect_program_end_reported(folder, start, cases):
    """Runs each case (what, end, step, status): the program started by `start(case_folder)` (a folder of
    the case's own) and ended by `end(term)`, then `step(term)` of a scenario, which must fail saying
    that the program ended with `status` ("signal SIGKILL", or "status" for an exit with any status),
    or pass, for None."""
    for n, (what, end, step, status) in enumerate(cases):
        case_folder = os.path.join(folder, f"case{n}")
        os.mkdir(case_folder)
        with start(case_folder) as term:
            end(term)
            try:
                step(term)
            except Failure as failure:
                if status is None:
                    raise Failure(f"{what}: {failure}\n{term.output()}") from failure
                if f"the program ended with {status}" not in str(failure):
                    raise Failure(f"{what}: the failure does not say that the program ended with {status}: "
                                  f"{failure}\n{term.output()}") from failure
                print(f"{what}: {failure}")
                continue
            if status is not None:
                raise Failure(f"{what}: the scenario went on as if the program were running\n{term.output()}")


def scenario_program_ends(program, folder, _helper):
    config = display_config(folder)

    def start(case_folder):
        os.mkfifo(os.path.join(case_folder, "more"))
        return Terminal(program, ["--config-file", config, *LAYOUT, "-e", "sh", "-c",
                                  f"exec 3<> more; printf '\\033[42mREADY\\033[0m'; {AWAIT_KNOCK}; : > done"],
                        case_folder)

    def shown(term):
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(MARKER) > 20)

    def killed_once_shown(term):
        shown(term)
        killed(term)

    def child_ended(term):
        # As when a knock ended the child before its time: the window closes with it.
        shown(term)
        term.knock("more")

    def child_ended_and_gone(term):
        child_ended(term)
        ended(term)
    expect_program_end_reported(folder, start, [
        ("killed as it starts; the wait for its window", killed, Terminal.find_window, "signal SIGKILL"),
        ("killed once its window shows; a wait on its pixels", killed_once_shown, wait_for_never_drawn,
         "signal SIGKILL"),
        ("killed once its window shows; a knock", killed_once_shown, lambda term: term.knock("more"),
         "signal SIGKILL"),
        ("killed once its window shows; a key press", killed_once_shown, lambda term: term.key("x"),
         "signal SIGKILL"),
        ("its child ended, and the window with it; a wait on its pixels", child_ended, wait_for_never_drawn,
         "status"),
        ("its child ended after writing a file; a wait for the file", child_ended_and_gone,
         lambda term: term.wait_for("the child's file", lambda: os.path.exists(os.path.join(term.folder, "done"))),
         None),
    ])


def wine_profile_folder():
    """Under Wine the program makes the user's profile folder its working folder: the dump goes there."""
    profile = run(["wine", "cmd", "/c", "echo %USERPROFILE%"], text=True).stdout.strip()
    folder = run(["winepath", "-u", profile], text=True).stdout.strip()
    for name in ("grid.json", "size.json", "config.json"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    return folder


def windows_path(path):
    return run(["winepath", "-w", path], text=True).stdout.strip()


FOREGROUND = (0xF8, 0xF8, 0xF2)
BACKGROUND = (0x18, 0x18, 0x18)


def wine_config(folder):
    """The configuration file of a Wine scenario that reads the plain text colours, so that the user's
    own file cannot change what it sees: FOREGROUND text on BACKGROUND behind a blinking beam cursor, in
    an installed font (Wine has no Consolas, the default font, whose error would take lines of the
    screen in the message bar). Its path as the program sees it; it has a folder of its own, where no
    file the scenario writes wakes the program's watcher of its configuration."""
    os.makedirs(os.path.join(folder, "config"), exist_ok=True)
    path = os.path.join(folder, "config", "vozizu.toml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'''[font.normal]
family = "DejaVu Sans Mono"
[cursor]
style = {{ shape = "Beam", blinking = "On" }}
[colors.primary]
foreground = "{hex_colour(FOREGROUND)}"
background = "{hex_colour(BACKGROUND)}"
''')
    return windows_path(path)


def scenario_wine_echo(program, folder, helper):
    profile = wine_profile_folder()
    with Terminal(program, ["--config-file", wine_config(folder), *SMALL, "-e", windows_path(helper), "0",
                            "hello-wine"], folder, emulator=("wine",)) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(FOREGROUND, 40) > 5)
        term.type("typed")
        term.key("Return")
        term.type("exit")
        term.key("Return")
        term.expect_exit()
    expect_dump(profile, "hello-wine", "got:typed")


class WineLineCounts:
    """The terminal's line count from the test child's --answer-sizes mode: one ask file a question."""

    def __init__(self, folder):
        self.folder = folder
        self.asked = 0

    def put(self, text):
        self.asked += 1
        path = os.path.join(self.folder, f"ask{self.asked}")
        with open(path + ".new", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".new", path)
        return os.path.join(self.folder, f"lines{self.asked}")

    def __call__(self, term, tag):
        answer_file = self.put(tag)
        answer = term.wait_for(f"the line count at {tag}", lambda: file_lines(answer_file))
        return {"terminal": int(answer[0])}

    def quit(self):
        self.put("quit")


def scenario_wine_clipboard_order(program, folder, helper):
    answers = os.path.join(folder, "answers.txt")
    with Terminal(program, ["--config-file", wine_config(folder), *SMALL, "-o", 'terminal.osc52="CopyPaste"', "-e",
                            windows_path(helper), "0", "--clipboard-order", windows_path(answers)], folder,
                  emulator=("wine",)) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(FOREGROUND, 40) > 5)
        term.activate()
        term.key("g")
        term.expect_exit()
    expected = ["r1=A,B;then=B", "r2=X;then=C", "r3=A,A;then=A", "r4=D,E;then=E"]
    if file_lines(answers) != expected:
        raise Failure(f"the child got {file_lines(answers)}, not {expected}")


def scenario_wine_search_bar(program, folder, helper):
    # The pseudoconsole of Wine cannot be resized, and the first attempt queues a warning for the message
    # bar. An error shown from the start keeps the bar's front message, and with it the layout, fixed.
    line_counts = WineLineCounts(folder)
    with Terminal(program, ["--config-file", windows_path(display_config(folder)), *LAYOUT, *MESSAGE, "-e",
                            windows_path(helper), "0", "--answer-sizes", windows_path(folder)],
                  folder, emulator=("wine",)) as term:
        term.find_window()
        search_bar_round(term, line_counts, first_message_line(term), "message", message=True)
        line_counts.quit()
        term.expect_exit()


def scenario_wine_two_windows(program, folder, helper):
    title = unique_title()
    config_args = (folder, title, f'{{ program = {json.dumps(windows_path(helper))}, args = ["0", "two-windows"] }}')
    wide_line = "W" * 30

    def ink(view):
        return view.pixel_count(FOREGROUND, 40)
    with Terminal(program, ["--config-file", windows_path(two_window_config(*config_args, 0)),
                            "-o", "window.dimensions={columns=60,lines=12}", "-vv"], folder, emulator=("wine",),
                  title=title) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: ink(term) > 5)
        second = open_second_window(term, config_args, lambda view: ink(view) > 5)
        term.activate()
        term.key("ctrl+equal")  # a larger font in the first window alone
        first_before, second_before = ink(term), ink(second)
        term.type(wide_line)
        term.key("Return")
        term.wait_for("the first window's line", lambda: ink(term) > first_before + 80)
        second.activate()
        second.type(wide_line)
        second.key("Return")
        term.wait_for("the second window's line", lambda: ink(second) > second_before + 80)
        # The second window ends with its child; the first draws on.
        second.type("exit")
        second.key("Return")
        expect_closed(term, second.window)
        term.activate()
        first_before = ink(term)
        term.type(wide_line)
        term.key("Return")
        term.wait_for("the first window's line after the second closed", lambda: ink(term) > first_before + 80)
        term.type("exit")
        term.key("Return")
        term.expect_exit()
        expect_no_gl_errors(term)


def scenario_wine_drag_copy(program, folder, helper):
    profile = wine_profile_folder()
    with Terminal(program, ["--config-file", wine_config(folder), "-o", "window.padding={x=20,y=10}", *SMALL, "-e",
                            windows_path(helper), "0", "dragwine"], folder, emulator=("wine",)) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(FOREGROUND, 40) > 5)
        drag_across(term, lambda p: min(p) > 150, 46, 66)
        copy_paste_enter(term)
        term.type("exit")
        term.key("Return")
        term.expect_exit()
    expect_dump(profile, "got:dragwine")


def scenario_wine_hint_click(program, folder, helper):
    hint_click(program, folder, ("wine",), [windows_path(helper), "0", *CLICK_WORDS], windows_path)


class SchemeHandler:
    """A URL scheme of its own (with '+' and '-' in it) whose "open" starts the launch test child with
    the report file `report`, registered in the Wine prefix for as long as it is used as a context."""

    def __init__(self, folder, report):
        self.scheme = f"vozizu+e2e-{os.getpid()}"
        child = windows_path(os.environ["VOZIZU_LAUNCH_TEST_CHILD"])
        command = f'"{child}" "{windows_path(report)}" "%1"'
        key = f"HKEY_CLASSES_ROOT\\{self.scheme}"
        self.reg_file = os.path.join(folder, "scheme.reg")
        with open(self.reg_file, "w", encoding="utf-8") as f:
            f.write(f'REGEDIT4\n\n[{key}]\n"URL Protocol"=""\n\n'
                    f'[{key}\\shell\\open\\command]\n@={json.dumps(command)}\n')

    def __enter__(self):
        done = run(["wine", "regedit", "/S", windows_path(self.reg_file)], text=True)
        if done.returncode != 0:
            raise Failure(f"the scheme {self.scheme} could not be registered: {done.stderr}")
        return self

    def __exit__(self, kind, *_):
        try:
            run(["wine", "reg", "delete", f"HKCR\\{self.scheme}", "/f"])
        except Failure:
            if kind is None:  # else the scenario's own failure is the one to report
                raise


def scenario_wine_hint_hyperlink(program, folder, helper):
    """The openers a hint is usually given on Windows run a batch file that a hyperlink's target names
    by a plain path: none is started with one. A URL target still reaches each opener, which opens it
    with the scheme's handler (a scheme of the test's own, so that no browser or network is involved)."""
    report = os.path.join(folder, "opened.txt")
    openers = [("E", "explorer", []), ("R", "rundll32", ["url.dll,FileProtocolHandler"]),
               ("T", "cmd", ["/d", "/c", "start", ""])]
    # Two probes for each opener, named by a drive path with backslashes and one with slashes.
    probes = []
    for n in range(2 * len(openers)):
        probe = os.path.join(folder, f"probe{n}.bat")
        with open(probe, "w", encoding="utf-8") as f:
            f.write(f'@echo ran> "{windows_path(probe[:-4] + ".txt")}"\r\n')
        probes.append(probe)
    refused = [windows_path(probe) if n % 2 == 0 else windows_path(probe).replace("\\", "/")
               for n, probe in enumerate(probes)]
    config = link_hints_config(folder, openers)
    with SchemeHandler(folder, report) as handler:
        url = f"{handler.scheme}://a.example/?x=1"
        targets = [*refused, url]
        with Terminal(program, ["--config-file", windows_path(config), *LAYOUT, "-e", windows_path(helper), "0",
                                link_lines(targets) + "\r\n" + LINKS_READY], folder, emulator=("wine",)) as term:
            term.find_window()
            term.wait_for("the links", lambda: term.pixel_count(MARKER) > 20)
            for n, (key, opener, _) in enumerate(openers):
                for line in (2 * n, 2 * n + 1, len(targets) - 1):
                    choose_link(term, key.lower(), line, len(targets))
                opened = term.wait_for(f"{opener} to open the URL", lambda: file_lines(report))
                if opened[0] != f"arg={url}":
                    raise Failure(f"{opener} opened {opened}, not {url}")
                os.remove(report)
                term.activate()  # the scheme's handler may have taken the focus
            term.type("exit")
            term.key("Return")
            term.expect_exit()
            # Refused at once: there is no start to wait for.
            ran = [f"{openers[n // 2][1]} {target}" for n, target in enumerate(refused)
                   if os.path.exists(probes[n][:-4] + ".txt")]
            if ran:
                raise Failure(f"hyperlinks started probes: {ran}")
            expect_refusals(term, refused)


def scenario_wine_marks(program, folder, helper):
    wine_profile_folder()
    with Terminal(program, ["--config-file", wine_config(folder), *TEXT_FONT, *SMALL, "-e", windows_path(helper), "0",
                            *MARKED_WORDS], folder, emulator=("wine",)) as term:
        term.find_window()
        term.wait_for("the child's text", lambda: (shot := term.screenshot()) and ink_words(shot, BACKGROUND))
        save_shot(term, "wine_marks")
        expect_marks_on_their_letters(ink_words(term.wait_for("a screenshot", term.screenshot), BACKGROUND))
        term.type("exit")
        term.key("Return")
        term.expect_exit()


def scenario_wine_program_ends(program, folder, helper):
    config = wine_config(folder)

    def start(case_folder):
        return Terminal(program, ["--config-file", config, "-o", "window.dimensions={columns=60,lines=12}", "-e",
                                  windows_path(helper), "0", "ready"], case_folder, emulator=("wine",))

    def shown(term):
        term.find_window()
        term.wait_for("the child's text", lambda: term.pixel_count(FOREGROUND, 40) > 5)

    def killed_once_shown(term):
        shown(term)
        killed(term)

    def child_ended(term):
        shown(term)
        term.type("exit")
        term.key("Return")
    expect_program_end_reported(folder, start, [
        ("killed once its window shows; a wait on its pixels", killed_once_shown, wait_for_never_drawn,
         "signal SIGKILL"),
        ("its child ended, and the window with it; a wait on its pixels", child_ended, wait_for_never_drawn,
         "status"),
    ])


# The records of an idle window's timers in --print-events output: the loop's rounds ("About to
# wait", one per wake-up) are counted against them.
TIMER_RECORDS = ("payload: BlinkCursor }", "payload: BlinkCursorTimeout }", "payload: Frame }")
IDLE_SECONDS = 10
# Wake-ups a timer may cost: its own, the event it posts, and the redraw it may ask for.
ROUNDS_PER_TIMER = 3
# The share of a core the idle program may use. On a quiet machine it uses under 1 % (each blink draws
# a frame with the software renderer); on a loaded one the same work takes longer, so the bound leaves
# room, and still fails a loop that spins (35-60 % of a core). The wake-ups are what pin the loop.
IDLE_CPU_SHARE = 0.05


def cpu_seconds(pid):
    """The CPU time the process has used so far (all its threads, user and system)."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as f:
        fields = f.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def move_pointer_off(term):
    """Puts the pointer on a corner of the screen outside the window and waits until the window saw it
    leave: while the pointer is over it, Wine polls it for leaving with a timer of its own."""
    g = term.geometry()
    screen_width, screen_height = (int(v) for v in term.xdotool("getdisplaygeometry").split())
    corners = [(0, 0), (screen_width - 1, 0), (0, screen_height - 1), (screen_width - 1, screen_height - 1)]
    outside = [(x, y) for x, y in corners
               if not (g["X"] <= x < g["X"] + g["WIDTH"] and g["Y"] <= y < g["Y"] + g["HEIGHT"])]
    if not outside:
        raise Failure("the window covers the whole screen")
    term.xdotool("mousemove", str(outside[0][0]), str(outside[0][1]))
    term.wait_for("the pointer to leave the window",
                  lambda: term.output().rfind("CursorLeft") >= term.output().rfind("CursorMoved"))


def scenario_wine_idle(program, folder, helper):
    config = wine_config(folder)
    for blinking in ("Always", "Never"):
        style = f'cursor.style={{shape="Block",blinking="{blinking}"}}'
        with Terminal(program, ["--config-file", config, "--print-events", "-o", style, "-o", "cursor.blink_timeout=0",
                                "-o", "window.dimensions={columns=60,lines=12}", "-e", windows_path(helper), "0",
                                "idle"], folder, emulator=("wine",)) as term:
            term.find_window()
            with open(f"/proc/{term.process.pid}/cmdline", "rb") as f:
                if b"vozizu.exe" not in f.read():
                    raise Failure("the started process is not the program's: its CPU time cannot be read")
            term.wait_for("the child's text", lambda: term.pixel_count(FOREGROUND, 40) > 5)
            # The cursor blinks only in the focused window. Another program's window opened meanwhile
            # (a test running beside this one) may have taken the focus, which a click gives back.
            term.activate()
            move_pointer_off(term)
            if blinking == "Always":
                term.wait_for("the cursor to blink", lambda: "payload: BlinkCursor }" in term.output())
            log_start, cpu_start = len(term.output()), cpu_seconds(term.process.pid)
            # The measured period, not a wait for something to happen: the window is left alone. A program
            # that ends meanwhile ends the period.
            try:
                term.process.wait(timeout=IDLE_SECONDS)
            except subprocess.TimeoutExpired:
                pass
            term.check_running("the idle period")
            log, cpu = term.output()[log_start:], cpu_seconds(term.process.pid) - cpu_start
            rounds = log.count("About to wait")
            timers = sum(log.count(record) for record in TIMER_RECORDS)
            what = f"blinking {blinking}: {rounds} wake-ups for {timers} timers, {cpu:.2f} s of CPU in {IDLE_SECONDS} s"
            print(what)
            if blinking == "Always" and log.count("payload: BlinkCursor }") < 5:
                raise Failure(f"{what}: the cursor did not keep blinking")
            if rounds > ROUNDS_PER_TIMER * timers + 2:  # and a stray system message or two
                raise Failure(f"{what}: the loop wakes more often than its timers ask")
            if cpu >= IDLE_CPU_SHARE * IDLE_SECONDS:
                raise Failure(f"{what}: more than {IDLE_CPU_SHARE:.0%} of a core")
            term.type("exit")
            term.key("Return")
            term.expect_exit()


RUN_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "run.sh")


def scenario_wine_run_script(program, folder, _helper):
    # run.sh starts the program of this build as it is (no setup, no build), in the tests' Wine prefix.
    os.environ["VOZIZU_PREBUILT"] = os.path.dirname(os.path.dirname(program))
    os.environ["VOZIZU_WINEPREFIX"] = os.environ.get("WINEPREFIX") or os.path.expanduser("~/.wine")
    # A program of the build in a folder whose name has a space, which prints a recording's text. A path
    # left unquoted on a command line would start the program "with.exe" beside that folder first: one
    # that prints something else.
    os.mkdir(os.path.join(folder, "with space"))
    replay = windows_path(shutil.copy(os.environ["VOZIZU_REPLAY"], os.path.join(folder, "with space")))
    shutil.copy(os.environ["VOZIZU_REPLAY"], os.path.join(folder, "with.exe"))

    def replayed(text):
        recording = os.path.join(folder, "recording")
        with open(recording, "w", encoding="ascii", newline="") as f:
            f.write(text + "\r\n")
        return [replay, "--size", "40x2", "--text", windows_path(recording)]
    # Each case: the program and its arguments for a unique text, and what the window then shows.
    cases = [("cmd by name", lambda text: ["cmd", "/c", "echo", text], lambda text: text),
             ("a program by its Windows path", replayed, lambda text: text),
             ("a program that does not exist", lambda text: [f"C:\\{text}\\tool.exe"],
              lambda text: f"wine_console_shim: cannot start C:\\{text}\\tool.exe")]
    # Wide enough for the shim's message on one line.
    window = ["--config-file", wine_config(folder), "--ref-test", "-o", "scrolling.history=10", "-o",
              "window.dimensions={columns=100,lines=12}"]
    for what, command, shown in cases:
        text = unique_title()
        profile = wine_profile_folder()
        try:
            with Terminal(RUN_SCRIPT, [*HELD, *window, "-e", *command(text)], folder) as term:
                term.find_window()
                term.close_after_child()
            expect_dump(profile, shown(text))
        except Failure as failure:
            raise Failure(f"{what}: {failure}") from failure
    run_script_relative_paths(os.path.join(folder, "caller"), window)
    run_script_migrate(os.path.join(folder, "with space"))
    run_script_no_window(os.path.join(folder, "caller"))


# A configuration of run_script_relative_paths: a background that neither the built-in configuration
# nor wine_config has.
RELATIVE_CONFIG_BACKGROUND = (0x20, 0x40, 0x80)


def run_script_relative_paths(caller, window):
    """Paths given to run.sh name what they name in the caller's folder: a configuration file given by a
    relative name is the one the window runs with (its background fills the window; no error that it
    was not found), and the shell of a relative --working-directory starts in that folder there (cmd's
    cd prints it)."""
    os.makedirs(os.path.join(caller, "settings"))
    os.mkdir(os.path.join(caller, "sub"))
    with open(os.path.join(caller, "settings", "vozizu.toml"), "w", encoding="utf-8") as f:
        f.write(f'[font.normal]\nfamily = "DejaVu Sans Mono"\n'
                f'[colors.primary]\nbackground = "{hex_colour(RELATIVE_CONFIG_BACKGROUND)}"\n')
    with Terminal(RUN_SCRIPT, [*HELD, "--config-file", "./settings/vozizu.toml", "-e", "cmd", "/c", "exit"],
                  caller) as term:
        term.find_window()

        def filled():
            if "Unable to load config" in term.output():
                raise Failure("run.sh --config-file ./settings/vozizu.toml: the file was not found")
            found = term.rows_of(RELATIVE_CONFIG_BACKGROUND, 4)
            return found is not None and len(found[0]) * 2 > found[1] - TITLE_BAR
        term.wait_for("the background of the relative configuration file", filled)
        term.close_after_child()
    profile = wine_profile_folder()
    try:
        with Terminal(RUN_SCRIPT, [*HELD, *window, "--working-directory", "sub", "-e", "cmd", "/c", "cd"],
                      caller) as term:
            term.find_window()
            term.close_after_child()
        expect_dump(profile, windows_path(os.path.join(caller, "sub")))
    except Failure as failure:
        raise Failure(f"run.sh --working-directory sub: {failure}") from failure


# The configuration file in an older layout that the program tests migrate too, and what migrate makes
# of it.
OLD_LAYOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "old_layout.toml")
MIGRATED = "[colors]\n# Kept comment\ndraw_bold_text_with_bright_colors = true\n"


def run_script_migrate(folder):
    """run.sh hands a subcommand to vozizu.exe as it is, from the caller's folder: `migrate -c <file>
    --dry-run` prints the migrated file and leaves it alone, the file named by its Windows path (in a
    folder whose name has a space) and by a name relative to the caller's folder."""
    path = shutil.copy(OLD_LAYOUT, os.path.join(folder, "old.toml"))
    with open(path, "rb") as f:
        original = f.read()
    for what, name in [("by its Windows path", windows_path(path)), ("by a relative name", "old.toml")]:
        done = run([RUN_SCRIPT, "migrate", "-c", name, "--dry-run"], timeout=DEADLINE, cwd=folder, text=True)
        if done.returncode != 0 or MIGRATED not in done.stdout:
            raise Failure(f"run.sh migrate, the file {what}: status {done.returncode}, not the migrated file:\n"
                          f"{done.stdout}{done.stderr}")
        with open(path, "rb") as f:
            if f.read() != original:
                raise Failure(f"run.sh migrate --dry-run, the file {what}: the file was changed")


def run_script_no_window(caller):
    """--help and --version (also as -h and -V) open no window: run.sh answers them without a display,
    the program's text alone on its standard output."""
    no_display = {name: value for name, value in os.environ.items() if name != "DISPLAY"}

    def help_text(out):
        return out.startswith("A fast") and "\nUsage: vozizu [OPTIONS] [COMMAND]" in out and "-V, --version" in out

    def version_text(out):
        return out.startswith("vozizu ") and out.endswith("\n") and len(out.splitlines()) == 1
    for option, expected in [("--help", help_text), ("-h", help_text), ("--version", version_text),
                             ("-V", version_text)]:
        done = run([RUN_SCRIPT, option], timeout=DEADLINE, cwd=caller, env=no_display, text=True)
        if done.returncode != 0 or not expected(done.stdout) or "no X display" in done.stderr:
            raise Failure(f"run.sh {option} without a display: status {done.returncode}, stdout:\n{done.stdout}"
                          f"stderr:\n{done.stderr}")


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
