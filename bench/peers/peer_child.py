"""The program each terminal runs during the comparison; it reports to compare.py through two FIFOs.

    peer_child.py keys  REPORT CONTROL [flood]  raw mode; reports "<ns> <count>" per read from the tty;
                                                with flood, starts the flood at a "go" line on CONTROL
    peer_child.py echo  REPORT CONTROL [blink]  raw mode; draws each byte read at the top-left cell;
                                                with blink, the cursor is shown, blinking, on a cell
                                                far from it
    peer_child.py cat   REPORT CONTROL FILE...  per "go" line on CONTROL: writes the next file to the
                                                tty, waits for the answer to a device-attributes request
                                                (so every byte was processed), reports "<start> <end>"

Every mode first paints a red bar on the third line (the launch measure waits for it) and then reports
"ready". Times are CLOCK_MONOTONIC nanoseconds, the clock compare.py reads too.
"""

import os
import signal
import sys
import termios
import time
import tty

RED_BAR = b"\x1b[2J\x1b[?25l\x1b[3;1H\x1b[41m" + b" " * 40 + b"\x1b[m"


def write_all(fd, data):
    view = memoryview(data)
    while view:
        view = view[os.write(fd, view) :]


def flood_forever():
    """Another process writing to the same terminal as fast as it takes it."""
    line = b"flood " + bytes(range(0x30, 0x7B)) + b"\r\n"
    chunk = line * (65536 // len(line))
    while True:
        write_all(1, chunk)


def keys(report, control, flood):
    tty.setraw(0)
    write_all(1, RED_BAR)
    report.write("ready\n")
    if flood:
        # Only now: the flood would scroll the red bar away before a fast terminal drew it.
        if control.readline().strip() != "go":
            return
        if os.fork() == 0:
            flood_forever()
        report.write("flooding\n")
    while True:
        data = os.read(0, 256)
        now = time.monotonic_ns()
        if not data:
            return
        report.write(f"{now} {len(data)}\n")


# A blinking block cursor (DECSCUSR 1) shown again, parked where the echo's area does not see it.
BLINKING_CURSOR = b"\x1b[?25h\x1b[1 q"
CURSOR_PARK = b"\x1b[20;60H"


def echo(report, blink):
    tty.setraw(0)
    write_all(1, RED_BAR + (BLINKING_CURSOR + CURSOR_PARK if blink else b""))
    report.write("ready\n")
    while True:
        data = os.read(0, 256)
        if not data:
            return
        write_all(1, b"\x1b[H" + data[-1:] + (CURSOR_PARK if blink else b""))


def wait_for_device_attributes():
    """The answer to CSI c ends with 'c'; a terminal answers after processing all earlier output."""
    write_all(1, b"\x1b[c")
    answer = b""
    while not answer.endswith(b"c"):
        piece = os.read(0, 64)
        if not piece:
            raise SystemExit("the terminal closed before answering")
        answer += piece


def cat(report, control, files):
    # Output stays as cooked as under a real cat (newline to CR LF); only input is raw for the answer.
    tty.setcbreak(0)
    write_all(1, RED_BAR)
    report.write("ready\n")
    for path in files:
        if control.readline().strip() != "go":
            return
        with open(path, "rb") as source:
            start = time.monotonic_ns()
            while True:
                block = source.read(1 << 16)
                if not block:
                    break
                write_all(1, block)
        wait_for_device_attributes()
        end = time.monotonic_ns()
        report.write(f"{start} {end}\n")


def main():
    mode, report_path, control_path = sys.argv[1:4]
    # The flood child is in our process group: end it with us when the terminal hangs up.
    signal.signal(signal.SIGHUP, lambda *_: os.killpg(0, signal.SIGKILL))
    with open(report_path, "w", buffering=1) as report, open(control_path, "r") as control:
        if mode == "keys":
            keys(report, control, flood=sys.argv[4:5] == ["flood"])
        elif mode == "echo":
            echo(report, blink=sys.argv[4:5] == ["blink"])
        elif mode == "cat":
            cat(report, control, sys.argv[4:])
        else:
            raise SystemExit(f"unknown mode {mode}")
    termios.tcdrain(1)


if __name__ == "__main__":
    main()
