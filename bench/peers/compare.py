#!/usr/bin/env python3
"""Compares Vozizu with peer terminals (xterm, st, urxvt, zutty, kitty) on one machine, side by side.

Each terminal runs under an Xvfb of its own, one session at a time, in interleaved rounds (every round
visits every terminal, the order rotating), and runs peer_child.py, which timestamps what reaches it.
Measures:
  launch   start of the terminal's process to the window on screen, and to its child's first output
           drawn (a red bar)
  keys     an XTest key press to the byte reaching a raw-mode child, idle
  flood    the same while another process floods the same terminal with text
  echo     a key press to the child's echo of it drawn on screen (XGetImage polling)
  blink    the same with a blinking cursor shown (elsewhere on the screen), the presses spread over
           two seconds so that they find the cursor in either phase of its blinking
  cat      50 MB ASCII, 20 MB coloured, 20 MB CJK text written to the terminal: wall time until the
           terminal answered a request sent after it, CPU time of the terminal, RSS after it
Each figure is also given as a ratio against the best peer in the same run. See "Comparing with other terminals" in README.md.
"""

import argparse
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import corpora  # noqa: E402
import terminals  # noqa: E402
from xserver import XServer  # noqa: E402

CHILD = os.path.join(HERE, "peer_child.py")
MEASURES = ("launch", "keys", "flood", "echo", "blink", "cat")
BASELINE = "vozizu-before"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class MeasureError(RuntimeError):
    pass


# --- the terminal's processes -------------------------------------------------------------------


def _children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as listing:
            return [int(child) for child in listing.read().split()]
    except OSError:
        return []


def _is_probe(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return CHILD.encode() in cmdline.read()
    except OSError:
        return False


def terminal_processes(pid):
    """The terminal and its helper processes, without the probe child and what it started."""
    found, pending = [], [pid]
    while pending:
        current = pending.pop()
        if current != pid and _is_probe(current):
            continue
        found.append(current)
        pending.extend(_children(current))
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except (OSError, IndexError):
            pass
    return total / CLOCK_TICKS


def rss_megabytes(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


# --- one terminal session ------------------------------------------------------------------------

# Inside the terminal's window (a title bar drawn by the terminal included): the red bar is on the
# third line, the echo at the top-left cell.
LAUNCH_AREA = (480, 160)
ECHO_AREA = (48, 100)


def _bytes_table(predicate):
    return bytes(1 if predicate(value) else 0 for value in range(256))


_HIGH = _bytes_table(lambda value: value >= 128)
_LOW = _bytes_table(lambda value: value < 100)


def has_red(pixels):
    """Whether any pixel (B G R X) is clearly red; the bytes are combined as big integers."""
    blue = int.from_bytes(pixels[0::4].translate(_LOW), "little")
    green = int.from_bytes(pixels[1::4].translate(_LOW), "little")
    red = int.from_bytes(pixels[2::4].translate(_HIGH), "little")
    return (blue & green & red) != 0


def crop(pixels, stride_pixels, x, y, width, height):
    rows = [pixels[(row * stride_pixels + x) * 4 : (row * stride_pixels + x + width) * 4] for row in range(y, y + height)]
    return b"".join(rows)


class Session:
    """A terminal under a fresh Xvfb, running peer_child.py in `mode`."""

    def __init__(self, argv_for, mode, child_args, display, workdir, timeout):
        self.timeout = timeout
        self.x = XServer(display)
        report_path = os.path.join(workdir, "report")
        control_path = os.path.join(workdir, "control")
        for path in (report_path, control_path):
            if os.path.exists(path):
                os.unlink(path)
            os.mkfifo(path)
        # Read-write opens of a FIFO never block, whether or not the child ever opens its end.
        self._report = os.open(report_path, os.O_RDWR | os.O_NONBLOCK)
        self._control = os.open(control_path, os.O_RDWR)
        self._pending = b""
        command = [sys.executable, CHILD, mode, report_path, control_path, *child_args]
        env = dict(os.environ, DISPLAY=self.x.name, XDG_CONFIG_HOME=os.path.join(workdir, "config"))
        background = self.x.grab(0, 0, self.x.width, self.x.height)
        self.started = time.monotonic_ns()
        self.process = subprocess.Popen(
            argv_for(command), env=env, cwd=workdir, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
        )
        try:
            self.shown, self.first_output = self._watch_launch(background)
            if self.read_line() != "ready":
                raise MeasureError("the child did not start")
        except BaseException:
            self.close()
            raise
        self.window = self.x.largest_window() or self.window
        self.x.focus_at(self.window[0] + 60, self.window[1] + 60)

    def area(self, size):
        x, y, width, height = self.window
        return (x, y, min(size[0], width), min(size[1], height))

    def _watch_launch(self, background):
        """Polls the screen: the window on screen is the first change of its pixels, the first
        output drawn the first red pixel in it."""
        shown = None
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise MeasureError(f"the terminal exited with {self.process.returncode}")
            self.window = self.x.largest_window()
            if self.window is None:
                continue
            x, y, width, height = self.area(LAUNCH_AREA)
            pixels = self.x.grab(x, y, width, height)
            now = time.monotonic_ns()
            if shown is None and pixels != crop(background, self.x.width, x, y, width, height):
                shown = now
            if has_red(pixels):
                return (shown - self.started) / 1e9, (now - self.started) / 1e9
        raise MeasureError("no first frame")

    def read_line(self, timeout=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while b"\n" not in self._pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._report], [], [], left)[0]:
                raise MeasureError("the child did not report in time")
            self._pending += os.read(self._report, 4096)
        line, self._pending = self._pending.split(b"\n", 1)
        return line.decode()

    def send(self, line):
        os.write(self._control, line.encode() + b"\n")

    def processes(self):
        return terminal_processes(self.process.pid)

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        os.close(self._report)
        os.close(self._control)
        self.x.close()


# --- the measures --------------------------------------------------------------------------------


def pause(seconds):
    """Gaps between key presses, as a typist leaves them; jittered so they do not lock to frames."""
    time.sleep(seconds)


def key_to_child(session, presses, warmup=3):
    keycode = session.x.keycode("a")
    latencies = []
    for index in range(warmup + presses):
        pressed = session.x.tap(keycode)
        received = int(session.read_line(timeout=5).split()[0])
        if index >= warmup:
            latencies.append((received - pressed) / 1e6)
        pause(0.02 + 0.001 * (index * 7 % 13))
    return latencies


def blink_phase_pause(index):
    """Gaps from 0.05 to 1.55 s in a scrambled order: a press after a gap finds a blinking cursor
    (shown again by the press before) in either phase, whether it blinks every 0.6 or 0.75 s."""
    time.sleep(0.05 + 1.5 * ((index * 7) % 16) / 16)


def key_to_screen(session, presses, warmup=3, gap=None):
    keycodes = [session.x.keycode("x"), session.x.keycode("o")]
    latencies = []
    for index in range(warmup + presses):
        area = session.area(ECHO_AREA)
        before = session.x.grab(*area)
        pressed = session.x.tap(keycodes[index % 2])
        deadline = pressed + 5_000_000_000
        while True:
            now = time.monotonic_ns()
            if session.x.grab(*area) != before:
                break
            if now > deadline:
                raise MeasureError("the echo never appeared")
        if index >= warmup:
            latencies.append((now - pressed) / 1e6)
        if gap:
            gap(index)
        else:
            pause(0.03 + 0.001 * (index * 7 % 13))
    return latencies


def throughput(session, names):
    results = {}
    for name in names:
        processes = session.processes()
        cpu_before = cpu_seconds(processes)
        session.send("go")
        start, end = (int(value) for value in session.read_line(timeout=600).split())
        processes = session.processes()
        results[name] = {
            "wall_s": (end - start) / 1e9,
            "cpu_s": cpu_seconds(processes) - cpu_before,
            "rss_mb": rss_megabytes(processes),
        }
    return results


# --- rounds and the summary ----------------------------------------------------------------------


def run_round(round_index, names, argv_fors, options, workdir, corpus_files, record):
    order = names[round_index % len(names) :] + names[: round_index % len(names)]
    for name in order:
        argv_for = argv_fors[name]
        sessions = []
        if "keys" in options.measures or "launch" in options.measures:
            sessions.append(("keys", []))
        if "flood" in options.measures:
            sessions.append(("keys", ["flood"]))
        if "echo" in options.measures:
            sessions.append(("echo", []))
        if "blink" in options.measures:
            sessions.append(("echo", ["blink"]))
        if "cat" in options.measures:
            sessions.append(("cat", [path for _, path in corpus_files]))
        for mode, child_args in sessions:
            try:
                session = Session(argv_for, mode, child_args, options.display, workdir, options.timeout)
            except MeasureError as error:
                print(f"  {name} {mode}: {error}", file=sys.stderr)
                continue
            try:
                record[name]["window_shown_s"].append(session.shown)
                record[name]["first_output_s"].append(session.first_output)
                if mode == "keys" and child_args == ["flood"]:
                    session.send("go")
                    if session.read_line() != "flooding":
                        raise MeasureError("the flood did not start")
                    record[name]["key_to_child_flood_ms"] += key_to_child(session, options.presses)
                elif mode == "keys" and "keys" in options.measures:
                    record[name]["key_to_child_idle_ms"] += key_to_child(session, options.presses)
                elif mode == "echo" and child_args == ["blink"]:
                    record[name]["key_to_screen_blink_ms"] += key_to_screen(
                        session, options.presses, gap=blink_phase_pause
                    )
                elif mode == "echo":
                    record[name]["key_to_screen_ms"] += key_to_screen(session, options.presses)
                elif mode == "cat":
                    names_only = [corpus for corpus, _ in corpus_files]
                    for corpus, figures in throughput(session, names_only).items():
                        for key, value in figures.items():
                            record[name][f"cat_{corpus}_{key}"].append(value)
            except MeasureError as error:
                print(f"  {name} {mode}: {error}", file=sys.stderr)
            finally:
                session.close()
        print(f"  round {round_index + 1}: {name} done", file=sys.stderr)


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


# (row title, record key, statistic, unit); lower is better everywhere
ROWS = [
    ("launch to window on screen", "window_shown_s", "median", "s"),
    ("launch to first output drawn", "first_output_s", "median", "s"),
    ("key to child, idle, median", "key_to_child_idle_ms", "median", "ms"),
    ("key to child, idle, p99", "key_to_child_idle_ms", "p99", "ms"),
    ("key to child under a flood, median", "key_to_child_flood_ms", "median", "ms"),
    ("key to child under a flood, p90", "key_to_child_flood_ms", "p90", "ms"),
    ("key to child under a flood, p99", "key_to_child_flood_ms", "p99", "ms"),
    ("key to echo on screen, idle, median", "key_to_screen_ms", "median", "ms"),
    ("key to echo on screen, idle, p90", "key_to_screen_ms", "p90", "ms"),
    ("key to echo, blinking cursor, median", "key_to_screen_blink_ms", "median", "ms"),
    ("key to echo, blinking cursor, p90", "key_to_screen_blink_ms", "p90", "ms"),
]


def statistic(values, kind):
    if not values:
        return None
    if kind == "median":
        return statistics.median(values)
    return percentile(values, {"p90": 0.9, "p99": 0.99}[kind])


def summary_rows(record, corpus_megabytes):
    rows = list(ROWS)
    for corpus in corpus_megabytes:
        rows.append((f"cat {corpus}: wall ms per MB", f"cat_{corpus}_wall_s", "per_mb", "ms/MB"))
        rows.append((f"cat {corpus}: terminal CPU ms per MB", f"cat_{corpus}_cpu_s", "per_mb", "ms/MB"))
        rows.append((f"RSS after cat {corpus}", f"cat_{corpus}_rss_mb", "median", "MB"))
    table = []
    for title, key, kind, unit in rows:
        figures = {}
        for name, measures in record.items():
            values = measures.get(key, [])
            if kind == "per_mb":
                corpus = key.split("_")[1]
                value = statistic(values, "median")
                value = None if value is None else value * 1000 / corpus_megabytes[corpus]
            else:
                value = statistic(values, kind)
            figures[name] = value
        table.append((title, unit, figures))
    return table


def format_markdown(table, names, uptime_before, uptime_after, rounds):
    peers = [name for name in names if name not in ("vozizu", BASELINE)]
    lines = [
        f"{rounds} interleaved rounds; load before: {uptime_before}; after: {uptime_after}",
        "",
        "| measure | unit | " + " | ".join(names) + " | vozizu / best peer | vozizu / xterm |",
        "|---|---|" + "---|" * len(names) + "---|---|",
    ]
    for title, unit, figures in table:
        cells = []
        for name in names:
            value = figures.get(name)
            cells.append("-" if value is None else f"{value:.3g}" if value < 100 else f"{value:.0f}")
        peer_values = [figures[peer] for peer in peers if figures.get(peer) is not None]
        ours = figures.get("vozizu")
        if ours is None or not peer_values or min(peer_values) <= 0:
            ratio = "-"
        else:
            best = min(peer_values)
            best_name = next(peer for peer in peers if figures.get(peer) == best)
            ratio = f"{ours / best:.2f}x ({best_name})"
        before = figures.get(BASELINE)
        if before is not None and peer_values and min(peer_values) > 0:
            ratio += f"; before {before / min(peer_values):.2f}x"
        xterm = figures.get("xterm")
        to_xterm = "-" if ours is None or not xterm else f"{ours / xterm:.2f}x"
        lines.append(f"| {title} | {unit} | " + " | ".join(cells) + f" | {ratio} | {to_xterm} |")
    return "\n".join(lines)


def uptime():
    with open("/proc/loadavg") as load:
        return "load average " + " ".join(load.read().split()[:3])


def install_missing(peers):
    missing = [terminals.PEERS[name][0] for name in peers if not shutil.which(terminals.PEER_PROGRAMS[name])]
    if not shutil.which("Xvfb"):
        missing.append("xvfb")
    if not missing:
        return
    if os.geteuid() != 0:
        raise SystemExit("missing packages (install them as root): " + " ".join(missing))
    print("installing " + " ".join(missing), file=sys.stderr)
    subprocess.run(["apt-get", "update"], check=True)
    subprocess.run(
        ["apt-get", "install", "-y", "--no-upgrade", "--no-install-recommends", *missing], check=True
    )


def main():
    repository = os.path.dirname(os.path.dirname(HERE))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument(
        "--vozizu", default=os.path.join(repository, "build", "native-release", "bin", "vozizu"),
        help="the native program to measure (default: the native-release build)",
    )
    parser.add_argument(
        "--terminals", default="vozizu," + ",".join(terminals.PEERS),
        help="comma-separated list (default: vozizu and every peer)",
    )
    parser.add_argument("--measures", default=",".join(MEASURES), help="comma-separated subset of " + ",".join(MEASURES))
    parser.add_argument("--rounds", type=int, default=5, help="interleaved rounds (default 5)")
    parser.add_argument("--presses", type=int, default=40, help="key presses per session (default 40)")
    parser.add_argument("--corpus-scale", type=float, default=1.0, help="scales the cat corpora (default 1)")
    parser.add_argument("--baseline", help="an earlier build of vozizu to measure in the same rounds")
    parser.add_argument("--display", type=int, help="X display number to use (default: a free one)")
    parser.add_argument("--timeout", type=float, default=30, help="seconds to wait for a start (default 30)")
    parser.add_argument("--no-install", action="store_true", help="do not install missing peers")
    parser.add_argument("--json", help="also write every sample to this file")
    options = parser.parse_args()
    options.measures = options.measures.split(",")
    names = options.terminals.split(",")
    unknown = [name for name in names if name != "vozizu" and name not in terminals.PEERS]
    if unknown or any(measure not in MEASURES for measure in options.measures):
        parser.error("unknown terminal or measure")
    peers = [name for name in names if name != "vozizu"]
    if not options.no_install:
        install_missing(peers)
    argv_fors = {name: terminals.PEERS[name][1] for name in peers}
    if "vozizu" in names:
        if not os.access(options.vozizu, os.X_OK):
            raise SystemExit(f"{options.vozizu} not found: build the native-release preset first")
        argv_fors["vozizu"] = lambda command: terminals.vozizu_argv(options.vozizu, command)
    if options.baseline:
        # An earlier build of the program, measured in the same rounds: before and after a change.
        names.append(BASELINE)
        argv_fors[BASELINE] = lambda command: terminals.vozizu_argv(options.baseline, command)

    cache = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "vozizu", "peer-corpora")
    corpus_files = []
    corpus_megabytes = {}
    if "cat" in options.measures:
        for corpus in corpora.CORPORA:
            path = corpora.corpus_path(cache, corpus, options.corpus_scale)
            corpus_files.append((corpus, path))
            corpus_megabytes[corpus] = os.path.getsize(path) / 1e6

    record = {name: defaultdict(list) for name in names}
    uptime_before = uptime()
    with tempfile.TemporaryDirectory(prefix="vozizu-peers-") as workdir:
        os.makedirs(os.path.join(workdir, "config"))
        for round_index in range(options.rounds):
            run_round(round_index, names, argv_fors, options, workdir, corpus_files, record)
    uptime_after = uptime()

    table = summary_rows(record, corpus_megabytes)
    print(format_markdown(table, names, uptime_before, uptime_after, options.rounds))
    if options.json:
        with open(options.json, "w") as out:
            json.dump({"load": [uptime_before, uptime_after], "samples": record}, out, indent=1)


if __name__ == "__main__":
    main()
