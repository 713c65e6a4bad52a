"""A private Xvfb server and the few Xlib/XTest calls the comparison needs (through ctypes).

Keys are injected with XTest, as a real keyboard would deliver them, and the screen is read back with
XGetImage from the root window: without a compositor the root's pixels are what each window presented.
"""

import ctypes
import os
import subprocess
import time

_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
_Z_PIXMAP = 2
_POINTER_ROOT = 1
_REVERT_TO_POINTER_ROOT = 1


class _XImage(ctypes.Structure):
    # Only the leading fields are read; the structure is always used through a pointer from Xlib.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_char)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("border_width", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong),
        ("class_", ctypes.c_int),
        ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int),
        ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int),
        ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


_IS_VIEWABLE = 2

# Windows come and go while the tree is read: a request about one just destroyed fails, and Xlib's
# default handler would end the process for it.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@_ERROR_HANDLER
def _ignore_error(display, event):
    return 0


def _load_xlib():
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XGetImage.restype = ctypes.POINTER(_XImage)
    x11.XGetImage.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
        ctypes.c_ulong, ctypes.c_int,
    ]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint),
    ]
    x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
    x11.XSetErrorHandler(_ignore_error)
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [
        ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong,
    ]
    return x11, xtst


class XServer:
    """An Xvfb of our own; `display` is None to let Xvfb pick a free number."""

    def __init__(self, display=None, width=1280, height=1024):
        read_fd, write_fd = os.pipe()
        args = ["Xvfb"]
        if display is not None:
            args.append(f":{display}")
        args += ["-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-displayfd", str(write_fd)]
        self.process = subprocess.Popen(
            args, pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )
        os.close(write_fd)
        # Xvfb writes its display number once it accepts clients.
        with os.fdopen(read_fd, "rb") as ready:
            number = ready.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start (is the display number in use?)")
        self.name = f":{int(number)}"
        self._x11, self._xtst = _load_xlib()
        self._dpy = self._x11.XOpenDisplay(self.name.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {self.name}")
        self._root = self._x11.XDefaultRootWindow(self._dpy)
        self.width, self.height = width, height

    def close(self):
        if self._dpy:
            self._x11.XCloseDisplay(self._dpy)
            self._dpy = None
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def largest_window(self):
        """The largest viewable top-level window as (x, y, width, height), or None."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self._x11.XQueryTree(self._dpy, self._root, root, parent, children, count):
            return None
        best = None
        for index in range(count.value):
            attributes = _XWindowAttributes()
            if not self._x11.XGetWindowAttributes(self._dpy, children[index], attributes):
                continue
            if attributes.map_state != _IS_VIEWABLE:
                continue
            rectangle = (attributes.x, attributes.y, attributes.width, attributes.height)
            if best is None or rectangle[2] * rectangle[3] > best[2] * best[3]:
                best = rectangle
        if children:
            self._x11.XFree(children)
        return best

    def focus_at(self, x, y):
        """Keys go to the window under the pointer: there is no window manager to give focus."""
        self._x11.XSetInputFocus(self._dpy, _POINTER_ROOT, _REVERT_TO_POINTER_ROOT, 0)
        self._xtst.XTestFakeMotionEvent(self._dpy, -1, x, y, 0)
        self._x11.XSync(self._dpy, 0)

    def keycode(self, keysym_name):
        return self._x11.XKeysymToKeycode(self._dpy, self._x11.XStringToKeysym(keysym_name.encode()))

    def tap(self, keycode):
        """Presses and releases a key; returns the monotonic time (ns) just before the press."""
        pressed_at = time.monotonic_ns()
        self._xtst.XTestFakeKeyEvent(self._dpy, keycode, 1, 0)
        self._xtst.XTestFakeKeyEvent(self._dpy, keycode, 0, 0)
        self._x11.XFlush(self._dpy)
        return pressed_at

    def grab(self, x, y, width, height):
        """The pixels of a rectangle of the screen as bytes (32 bits a pixel, B G R X)."""
        image = self._x11.XGetImage(self._dpy, self._root, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        size = image.contents.bytes_per_line * image.contents.height
        pixels = ctypes.string_at(image.contents.data, size)
        self._x11.XFree(image.contents.data)
        self._x11.XFree(image)
        return pixels
