#!/usr/bin/env python3
"""Runs one command of the Windows tests: a test program under Wine (the cross build puts this in front
of its CMAKE_CROSSCOMPILING_EMULATOR) or a test script that starts Wine programs itself.

    wine_test_launcher.py <command> [<argument>...]      e.g. wine_test_launcher.py wine foo_tests.exe

- Address randomisation is off for the command and everything it starts. Debian's Wine runs without its
  preloader, so the kernel puts the Wine loader's heap anywhere in the gigabyte above the loader
  (0x7d000000). About one process start in several thousand finds that heap over 0x7ffe0000, where Wine
  maps the shared user data of every Windows process: the process then ends with status 1 before the
  program runs, printing nothing under WINEDEBUG=-all. Without randomisation the heap starts at a fixed
  place far below. Where the system refuses the setting the command runs as it is.
- Wine's own messages (its debug channels, with "err" on for all of them) go to a log file of the run,
  not into the program's standard error. The file is kept, and its last lines shown, only when the
  command fails.
- A run that Wine failed to start (status not 0, not a byte of output, and Wine's message that it could
  not set the process up) is reported as such and started again, at most twice. A run in which the
  program wrote anything is never repeated: its status is the command's.
"""

import ctypes
import os
import re
import selectors
import signal
import subprocess
import sys

PREFIX = "wine_test_launcher: "
ATTEMPTS = 3
LAST_LINES_SHOWN = 10
ADDR_NO_RANDOMIZE = 0x0040000
QUERY_PERSONALITY = 0xFFFFFFFF

# A line of Wine's debug output ("[time:][process:][thread:]class:channel:function message"; a process
# that never got a thread prints no ids), or a message of its loader ("wine: ...", "wine client error:...").
WINE_LINE = re.compile(rb"^(?:\d+\.\d+:)?(?:[0-9a-f]{4,}:){0,2}(?:err|warn|fixme|trace):[\w-]*:"
                       rb"|^wine(?: client error)?:")
# What Wine says when it could not set up a process: the program itself never ran.
START_FAILURES = (b"failed to map the shared user data",)


def turn_off_address_randomisation():
    """For this process and every one it starts from now on (the setting is inherited)."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        current = libc.personality(QUERY_PERSONALITY)
        if current != -1:
            libc.personality(current | ADDR_NO_RANDOMIZE)
    except (OSError, AttributeError):
        pass  # no such call here: the command runs as it is


def wine_debug_setting():
    """The caller's channels (none by default), with every channel's errors on."""
    return os.environ.get("WINEDEBUG", "-all") + ",err+all"


class Run:
    """One run of the command: its status, whether the program wrote anything, Wine's own lines."""

    def __init__(self):
        self.status = None
        self.wrote = False
        self.wine_lines = []

    def start_failure(self):
        """Wine's message when it failed to start the program and the program never ran, else None."""
        if self.status == 0 or self.wrote:
            return None
        return next((line for line in self.wine_lines if any(failure in line for failure in START_FAILURES)), None)


def run_once(command, log):
    """Runs the command, passing its output on as it comes, with Wine's lines moved to the log."""
    run = Run()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # A terminal's Ctrl+C reaches the command itself; a SIGTERM for the launcher is passed on to it.
    signal.signal(signal.SIGINT, lambda *_: None)
    signal.signal(signal.SIGTERM, lambda signum, _: process.send_signal(signum))
    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ, "out")
    selector.register(process.stderr, selectors.EVENT_READ, "err")
    partial_err = b""

    def take(chunk, stream):
        nonlocal partial_err
        if stream == "out":
            run.wrote = True
            sys.stdout.buffer.write(chunk)
            sys.stdout.buffer.flush()
            return
        lines = (partial_err + chunk).split(b"\n")
        partial_err = lines.pop()
        for line in lines:
            take_err_line(line + b"\n")

    def take_err_line(line):
        if WINE_LINE.match(line):
            run.wine_lines.append(line)
            log.write(line)
        else:
            run.wrote = True
            sys.stderr.buffer.write(line)
            sys.stderr.buffer.flush()

    # Programs that the command started may keep the pipes open after it ends (a detached child, a
    # Wine service): once it has ended, what is already in the pipes is read and the rest left.
    ended = False
    while selector.get_map():
        events = selector.select(timeout=0 if ended else 0.1)
        if ended and not events:
            break
        for key, _ in events:
            chunk = os.read(key.fileobj.fileno(), 65536)
            if chunk:
                take(chunk, key.data)
            else:
                selector.unregister(key.fileobj)
        ended = ended or process.poll() is not None
    if partial_err:
        take_err_line(partial_err)
    run.status = process.wait()
    selector.close()
    return run


def program_name(command):
    """The file name of the first .exe argument (of the command's first word when there is none)."""
    return os.path.basename(next((word for word in command if word.lower().endswith(".exe")), command[0]))


def log_path(command):
    """<program>-<this process>.wine.log in the current folder."""
    return f"{os.path.splitext(program_name(command))[0]}-{os.getpid()}.wine.log"


def say(text):
    sys.stderr.write(PREFIX + text + "\n")
    sys.stderr.flush()


def end_like(status):
    """Ends this process as the command ended: with its status, or by the same signal."""
    if status >= 0:
        sys.exit(status)
    try:
        signal.signal(-status, signal.SIG_DFL)
    except (OSError, ValueError):
        pass  # SIGKILL and SIGSTOP have no handler to reset
    os.kill(os.getpid(), -status)
    sys.exit(128 - status)


def main(command):
    if not command:
        say("usage: wine_test_launcher.py <command> [<argument>...]")
        sys.exit(2)
    turn_off_address_randomisation()
    os.environ["WINEDEBUG"] = wine_debug_setting()
    path = log_path(command)
    wine_lines = []
    with open(path, "wb") as log:
        for attempt in range(1, ATTEMPTS + 1):
            log.write(f"--- attempt {attempt}: {' '.join(command)}\n".encode())
            run = run_once(command, log)
            wine_lines += run.wine_lines
            failure = run.start_failure()
            if failure is None:
                break
            what = (f"Wine failed to start {program_name(command)}, which never ran (status {run.status}, no output; "
                    f'Wine: "{failure.decode("utf-8", "replace").strip()}")')
            if attempt < ATTEMPTS:
                say(f"{what}: not a test result; starting it again ({attempt + 1} of {ATTEMPTS})")
            else:
                say(f"{what}, {ATTEMPTS} times: giving up")
    if run.status != 0 and wine_lines:
        say(f"Wine's own messages of this command are kept in {os.path.abspath(path)}; the last of them:")
        for line in wine_lines[-LAST_LINES_SHOWN:]:
            sys.stderr.buffer.write(b"  " + line)
        sys.stderr.flush()
    else:
        os.remove(path)
    end_like(run.status)


if __name__ == "__main__":
    main(sys.argv[1:])
