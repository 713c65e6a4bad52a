#!/usr/bin/env python3
"""Where a terminal's resident memory goes: its RSS broken into parts before and after the cat corpora.

Starts the terminal (Vozizu's native-release build by default) under an Xvfb of its own with the same
child, window size and corpora as compare.py, and reads /proc/PID/smaps before any output and after each
corpus. Every mapping is put in one part:
  cell arena      anonymous mappings asked to be backed by large pages (the grid's cell arena blocks of
                  2 MiB and more; its smaller first blocks count as other anonymous memory)
  heap            the main heap ([heap]) and glibc's per-thread heaps (anonymous 64 MiB reservations)
  thread stacks   anonymous mappings right above a guard page, and [stack]
  GL driver code  file mappings of Mesa, LLVM and the GL/EGL/X client libraries
  other code      the program and every other library
  fonts           font files mapped by FreeType
  other anonymous the rest (large malloc blocks, the driver's own mappings, ...)
With --malloc, gdb attaches at the end and has the process write malloc_info() (how much of the heap
is free but kept). With --idle-window, a window that draws nothing is measured too: the same GL set-up
through GLFW and EGL, cleared and swapped once (the driver's cost on its own).
"""

import argparse
import collections
import ctypes
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import compare  # noqa: E402
import corpora  # noqa: E402
import terminals  # noqa: E402
from xserver import XServer  # noqa: E402

GL_LIBRARIES = re.compile(r"(dri|gallium|LLVM|libGL|libEGL|libgbm|libglapi|libdrm|libX|libxcb|libglfw|libz3|"
                          r"libelf|libsensors|libedit|libffi|libxml2|libicu|libwayland|libxshmfence)")
FONT_FILES = re.compile(r"\.(ttf|otf|ttc|pcf|pfb)(\.gz)?$", re.IGNORECASE)
HEADER = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \S+\s*(.*)$")
THREAD_HEAP = 64 << 20


def read_mappings(pid):
    """The mappings of /proc/PID/smaps: start, end, permissions, path, Rss kB and VmFlags."""
    mappings = []
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            header = HEADER.match(line)
            if header:
                start, end, perms, path = header.groups()
                mappings.append({"start": int(start, 16), "end": int(end, 16), "perms": perms, "path": path,
                                 "rss": 0, "flags": ""})
            elif line.startswith("Rss:"):
                mappings[-1]["rss"] = int(line.split()[1])
            elif line.startswith("VmFlags:"):
                mappings[-1]["flags"] = line.split(":", 1)[1].split()
    return mappings


def thread_heap_bases(mappings):
    """Starts of glibc's per-thread heaps: 64 MiB aligned reservations, read-write part first."""
    bases = set()
    for mapping in mappings:
        if mapping["path"] == "" and mapping["start"] % THREAD_HEAP == 0:
            following = [m for m in mappings if mapping["start"] <= m["start"] < mapping["start"] + THREAD_HEAP]
            if sum(m["end"] - m["start"] for m in following) == THREAD_HEAP:
                bases.add(mapping["start"])
    return bases


def classify(mappings):
    """kB of RSS per part (see the top)."""
    parts = collections.Counter()
    heaps = thread_heap_bases(mappings)
    for index, mapping in enumerate(mappings):
        path, rss = mapping["path"], mapping["rss"]
        if rss == 0:
            continue
        below = mappings[index - 1] if index > 0 else None
        if path == "[heap]" or any(base <= mapping["start"] < base + THREAD_HEAP for base in heaps):
            parts["heap"] += rss
        elif path == "[stack]" or (path == "" and below is not None and below["end"] == mapping["start"]
                                   and below["perms"].startswith("---") and below["path"] == ""
                                   and below["end"] - below["start"] <= 64 << 10):
            parts["thread stacks"] += rss
        elif path == "" and "hg" in mapping["flags"]:
            parts["cell arena"] += rss
        elif path == "" or path.startswith("["):
            parts["other anonymous"] += rss
        elif FONT_FILES.search(path):
            parts["fonts"] += rss
        elif GL_LIBRARIES.search(os.path.basename(path)):
            parts["GL driver code"] += rss
        else:
            parts["other code"] += rss
    return parts


def malloc_info(pid):
    """malloc_info() of the process, written through gdb: (system bytes, free bytes kept, mmapped bytes)."""
    with tempfile.NamedTemporaryFile(suffix=".xml", delete=False) as out:
        path = out.name
    script = [
        "set pagination off",
        f'call (void*)fopen("{path}", "w")',
        "call (int)malloc_info(0, $1)",
        "call (int)fclose($1)",
        "detach",
    ]
    args = ["gdb", "-q", "-batch", "-p", str(pid)] + [part for line in script for part in ("-ex", line)]
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    with open(path) as info:
        text = info.read()
    os.unlink(path)
    # The totals of every arena come last, outside the <heap> elements.
    tail = text[text.rfind("</heap>"):]
    free = sum(int(value) for value in re.findall(r'<total type="(?:fast|rest)" count="\d+" size="(\d+)"/>', tail))
    system = int(re.search(r'<system type="current" size="(\d+)"/>', tail).group(1))
    mmapped = int(re.search(r'<total type="mmap" count="\d+" size="(\d+)"/>', tail).group(1))
    return system, free, mmapped


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def snapshot(pid):
    mappings = read_mappings(pid)
    parts = classify(mappings)
    parts["total"] = sum(mapping["rss"] for mapping in mappings)
    return parts


# --- a window that draws nothing ---------------------------------------------------------------

IDLE_WINDOW = r"""
import ctypes, os, sys, time
glfw = ctypes.CDLL("libglfw.so.3")
egl = ctypes.CDLL("libEGL.so.1")
gl = ctypes.CDLL("libGLESv2.so.2")
glfw.glfwCreateWindow.restype = ctypes.c_void_p
glfw.glfwGetX11Display.restype = ctypes.c_void_p
glfw.glfwGetX11Window.restype = ctypes.c_ulong
glfw.glfwGetX11Window.argtypes = [ctypes.c_void_p]
egl.eglGetDisplay.restype = ctypes.c_void_p
egl.eglGetDisplay.argtypes = [ctypes.c_void_p]
egl.eglCreateWindowSurface.restype = ctypes.c_void_p
egl.eglCreateWindowSurface.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
egl.eglCreateContext.restype = ctypes.c_void_p
egl.eglCreateContext.argtypes = [ctypes.c_void_p] * 3 + [ctypes.POINTER(ctypes.c_int)]
egl.eglMakeCurrent.argtypes = [ctypes.c_void_p] * 4
egl.eglSwapBuffers.argtypes = [ctypes.c_void_p] * 2
egl.eglChooseConfig.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_void_p),
                                ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
assert glfw.glfwInit()
glfw.glfwWindowHint(0x00022001, 0)  # GLFW_CLIENT_API: none
window = glfw.glfwCreateWindow(int(sys.argv[1]), int(sys.argv[2]), b"idle", None, None)
display = egl.eglGetDisplay(glfw.glfwGetX11Display())
assert egl.eglInitialize(ctypes.c_void_p(display), None, None)
egl.eglBindAPI(0x30A2)  # EGL_OPENGL_ES_API
attributes = (ctypes.c_int * 7)(0x3040, 0x0040, 0x3033, 0x0004, 0x3024, 8, 0x3038)  # ES3, window, red 8
config, count = ctypes.c_void_p(), ctypes.c_int()
assert egl.eglChooseConfig(display, attributes, ctypes.byref(config), 1, ctypes.byref(count)) and count.value
surface = egl.eglCreateWindowSurface(display, config, glfw.glfwGetX11Window(window), None)
context = egl.eglCreateContext(display, config, None, (ctypes.c_int * 3)(0x3098, 3, 0x3038))
assert egl.eglMakeCurrent(display, surface, surface, context)
gl.glClearColor(ctypes.c_float(0.1), ctypes.c_float(0.1), ctypes.c_float(0.1), ctypes.c_float(1.0))
gl.glClear(0x4000)
egl.eglSwapBuffers(display, surface)
print("ready", flush=True)
sys.stdin.readline()
"""


def idle_window(display_name, width, height):
    """RSS parts of a GLFW + EGL window (ES 3, cleared and swapped once), without and with Python's own."""
    env = dict(os.environ, DISPLAY=display_name)
    bare = subprocess.Popen([sys.executable, "-c", "import sys; print('ready', flush=True); sys.stdin.readline()"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
    window = subprocess.Popen([sys.executable, "-c", IDLE_WINDOW, str(width), str(height)],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
    try:
        for process in (bare, window):
            if process.stdout.readline().strip() != "ready":
                raise SystemExit("the idle window did not start")
        return snapshot(window.pid), snapshot(bare.pid)
    finally:
        for process in (bare, window):
            process.stdin.close()
            process.wait(timeout=30)


# --- the report ----------------------------------------------------------------------------------

ORDER = ("total", "cell arena", "heap", "other anonymous", "GL driver code", "other code", "fonts", "thread stacks")


def main():
    repository = os.path.dirname(os.path.dirname(HERE))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--vozizu", default=os.path.join(repository, "build", "native-release", "bin", "vozizu"))
    parser.add_argument("--display", type=int, help="X display number to use (default: a free one)")
    parser.add_argument("--corpus-scale", type=float, default=1.0, help="scales the cat corpora (default 1)")
    parser.add_argument("--malloc", action="store_true", help="read malloc_info() through gdb at the end")
    parser.add_argument("--idle-window", action="store_true", help="also measure a window that draws nothing")
    parser.add_argument("--hold", action="store_true", help="wait for Enter before closing (to inspect the process)")
    options = parser.parse_args()

    cache = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "vozizu", "peer-corpora")
    corpus_files = [(name, corpora.corpus_path(cache, name, options.corpus_scale)) for name in corpora.CORPORA]
    columns = {}
    with tempfile.TemporaryDirectory(prefix="vozizu-memory-") as workdir:
        os.makedirs(os.path.join(workdir, "config"))
        # The child ends after its last file, and the terminal with it: a last file it never gets a
        # "go" for keeps both alive for the measures.
        never_sent = os.path.join(workdir, "never-sent")
        open(never_sent, "w").close()
        session = compare.Session(lambda command: terminals.vozizu_argv(options.vozizu, command), "cat",
                                  [path for _, path in corpus_files] + [never_sent], options.display, workdir, 30)
        try:
            pid = session.process.pid
            time.sleep(1)  # the first frames settle
            columns["before output"] = snapshot(pid)
            for name, _ in corpus_files:
                session.send("go")
                session.read_line(timeout=600)
                time.sleep(0.5)
                columns[f"after {name}"] = snapshot(pid)
            print(f"threads: {threads(pid)}")
            if options.malloc:
                system, free, mmapped = malloc_info(pid)
                print(f"malloc: {system / 2**20:.1f} MiB of heaps from the system, {free / 2**20:.1f} MiB of it free "
                      f"but kept; {mmapped / 2**20:.1f} MiB in mmapped blocks")
            if options.hold:
                input(f"pid {pid}: Enter to close ")
            if options.idle_window:
                window, bare = idle_window(session.x.name, *session.window[2:])
                columns["idle GL window"] = window
                columns["python alone"] = bare
        finally:
            session.close()

    names = list(columns)
    print("| part (MB) | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    for part in ORDER:
        print(f"| {part} | " + " | ".join(f"{columns[name][part] / 1024:.1f}" for name in names) + " |")


if __name__ == "__main__":
    main()
