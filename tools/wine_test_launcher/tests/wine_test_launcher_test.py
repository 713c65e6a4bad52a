#!/usr/bin/env python3
"""The Wine test launcher with a stand-in for Wine: a shell script that behaves as one run of Wine
would (the n-th run of the script does what the n-th entry of its table says)."""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wine_test_launcher.py")
DEADLINE = 120  # seconds: only a launcher that hangs ever reaches it

# What Wine prints, and nothing else, when the loader's heap covers the shared user data.
START_FAILURE = ('echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2;'
                 " exit 1")
PASSES = 'echo "[  PASSED  ] 3 tests."; exit 0'


class Case:
    def __init__(self, name, runs, status, starts, stdout=b"", stderr_has=(), stderr_lacks=(), log_kept=False):
        self.name = name
        self.runs = runs  # shell text of each run of the stand-in, in order (the last repeats)
        self.status = status
        self.starts = starts
        self.stdout = stdout
        self.stderr_has = stderr_has
        self.stderr_lacks = stderr_lacks
        self.log_kept = log_kept


CASES = [
    Case("a start that never ran the program is said and made again",
         [START_FAILURE, PASSES], status=0, starts=2, stdout=b"[  PASSED  ] 3 tests.\n",
         stderr_has=[b"Wine failed to start tests.exe, which never ran (status 1, no output",
                     b"failed to map the shared user data: c0000018", b"starting it again (2 of 3)"]),
    Case("a start that keeps failing gives up with Wine's status and keeps the log",
         [START_FAILURE], status=1, starts=3, stderr_has=[b"3 times: giving up", b"are kept in"], log_kept=True),
    Case("a test that failed is never repeated, even with Wine's start message after its output",
         ['echo "[  FAILED  ] One.Test"; ' + START_FAILURE, PASSES], status=1, starts=1,
         stdout=b"[  FAILED  ] One.Test\n", stderr_lacks=[b"starting it again"], log_kept=True),
    Case("a program that wrote only to standard error ran: never repeated",
         ['echo "bad option" >&2; ' + START_FAILURE, PASSES], status=1, starts=1,
         stderr_has=[b"bad option\n"], stderr_lacks=[b"starting it again"], log_kept=True),
    Case("a silent failure without Wine's start message is the program's own: never repeated",
         ["exit 3", PASSES], status=3, starts=1, stderr_lacks=[b"starting it again", b"kept in"]),
    Case("Wine's lines leave the program's standard error; the log goes when the command passes",
         ['echo "0024:err:ole:com_get_class_object no class" >&2; echo "program: note" >&2;'
          ' echo "1.250:0024:0028:fixme:dwrite:x y" >&2; echo "wine: configuration updated" >&2; echo out; exit 0'],
         status=0, starts=1, stdout=b"out\n", stderr_has=[b"program: note\n"],
         stderr_lacks=[b"err:ole", b"fixme", b"wine: configuration"]),
    Case("a command ended by a signal ends the launcher by the same signal",
         ["echo started; kill -SEGV $$"], status=-signal.SIGSEGV, starts=1, stdout=b"started\n"),
]


class WineTestLauncherTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def stand_in(self, runs):
        """A script that runs as the n-th entry of `runs` on its n-th start and counts its starts."""
        script = os.path.join(self.folder.name, "wine")
        starts = os.path.join(self.folder.name, "starts")
        branches = "".join(f"  {n}) {text} ;;\n" for n, text in enumerate(runs[:-1], start=1))
        with open(script, "w") as f:
            f.write(f'#!/bin/bash\necho x >> "{starts}"\ncase $(wc -l < "{starts}") in\n'
                    f"{branches}  *) {runs[-1]} ;;\nesac\n")
        os.chmod(script, 0o755)
        return script, starts

    def launch(self, *command):
        return subprocess.run([sys.executable, LAUNCHER, *command], cwd=self.folder.name, capture_output=True,
                              timeout=DEADLINE, env={k: v for k, v in os.environ.items() if k != "WINEDEBUG"})

    def test_runs(self):
        for case in CASES:
            with self.subTest(case.name):
                script, starts = self.stand_in(case.runs)
                result = self.launch(script, "tests.exe", "--gtest_color=no")
                with open(starts) as f:
                    started = len(f.readlines())
                os.remove(starts)
                self.assertEqual(result.returncode, case.status, result.stderr)
                self.assertEqual(started, case.starts)
                self.assertEqual(result.stdout, case.stdout)
                for text in case.stderr_has:
                    self.assertIn(text, result.stderr)
                for text in case.stderr_lacks:
                    self.assertNotIn(text, result.stderr)
                logs = [name for name in os.listdir(self.folder.name) if name.endswith(".wine.log")]
                for log in logs:
                    os.remove(os.path.join(self.folder.name, log))
                self.assertEqual(len(logs), 1 if case.log_kept else 0, logs)
                self.assertTrue(all(log.startswith("tests-") for log in logs), logs)

    def test_a_process_left_holding_the_output_does_not_hold_the_launcher(self):
        # A detached child or a Wine service keeps the pipes open long after the command ended.
        pid_file = os.path.join(self.folder.name, "lingering")
        script, _ = self.stand_in([f'sleep 600 & echo $! > "{pid_file}"; echo done; exit 0'])
        try:
            result = self.launch(script, "tests.exe")
        finally:
            with open(pid_file) as f:
                os.kill(int(f.read()), signal.SIGKILL)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"done\n")

    @unittest.skipUnless(sys.platform.startswith("linux"), "address randomisation is a Linux setting here")
    def test_the_command_runs_without_address_randomisation(self):
        if subprocess.run(["setarch", "-R", "true"], capture_output=True, timeout=DEADLINE).returncode != 0:
            self.skipTest("this system does not let a process turn address randomisation off")
        script, _ = self.stand_in(["cat /proc/self/personality"])
        result = self.launch(script, "tests.exe")
        self.assertEqual(result.returncode, 0)
        ADDR_NO_RANDOMIZE = 0x0040000
        self.assertTrue(int(result.stdout, 16) & ADDR_NO_RANDOMIZE, result.stdout)


if __name__ == "__main__":
    unittest.main()
