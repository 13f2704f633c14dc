"""Watches a region of a program's window on the X display: when its pixels reach their settled state.

The window benchmark polls the jobs heading's rectangle on the root window of the Xvfb display with XGetImage
(libX11 through ctypes), every POLL_S, from the program's start until the page says it has settled. The last
grab is the settled frame; the heading counts as painted at the first grab from which every later one matches
it: no colour channel of any pixel further than TOLERANCE from it. The tolerance lets through the renderer's
own changes of one or two levels (a gradient background is drawn again slightly differently once the page's
fade-in is over) and nothing a user sees; the page's 0.6 s fade-in of the heading is part of the figure. A
heading drawn, then changed, then drawn again counts from the last time. The figure is late by at most one
polling period plus one grab (a grab of the heading's rectangle takes well under a millisecond).
"""
import ctypes
import ctypes.util
import time

POLL_S = 0.002

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_Window = ctypes.c_ulong
_ZPixmap = 2
_IsViewable = 2


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", _Window), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = _Window
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.POINTER(_XImage)
_x11.XGetImage.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Window), ctypes.POINTER(_Window),
                            ctypes.POINTER(ctypes.POINTER(_Window)), ctypes.POINTER(ctypes.c_uint)]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_XWindowAttributes)]
# A window that goes away between two requests, or a rectangle off the screen, is an X error; Xlib's own
# handler would end this process. Requests that fail return nothing instead.
_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = _ErrorHandler(lambda display, event: 0)
_x11.XSetErrorHandler.argtypes = [_ErrorHandler]
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_x11.XSetErrorHandler(_ignore_errors)


class Display:
    def __init__(self):
        self._display = _x11.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("cannot open the X display (run under xvfb-run)")
        self._root = _x11.XDefaultRootWindow(self._display)

    def close(self):
        _x11.XCloseDisplay(self._display)

    def window_origin(self, width, height):
        """Where the mapped top-level window of that size sits on the root window, or None."""
        root, parent = _Window(), _Window()
        children = ctypes.POINTER(_Window)()
        count = ctypes.c_uint()
        if not _x11.XQueryTree(self._display, self._root, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return None
        found = None
        try:
            for i in range(count.value):
                attributes = _XWindowAttributes()
                if not _x11.XGetWindowAttributes(self._display, children[i], ctypes.byref(attributes)):
                    continue
                if (attributes.map_state == _IsViewable and attributes.width == width
                        and attributes.height == height):
                    found = (attributes.x, attributes.y)  # the topmost of them comes last
        finally:
            if children:
                _x11.XFree(children)
        return found

    def grab(self, x, y, width, height):
        """The pixels of a rectangle of the root window, as bytes (None if it cannot be read)."""
        image = _x11.XGetImage(self._display, self._root, x, y, width, height, ctypes.c_ulong(-1).value, _ZPixmap)
        if not image:
            return None
        try:
            return ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        finally:
            _x11.XFree(image.contents.data)
            _x11.XFree(image)


def watch(rect, window_size, until_s, settled):
    """Polls `rect` (x, y, width, height in the window) until `settled` is set (then grabs once more) or
    time.time() reaches until_s. Returns [(time_s, pixels)] of the grabs (equal grabs share one bytes object);
    before the window is mapped nothing is recorded."""
    display = Display()
    frames = []
    distinct = {}
    origin = None
    try:
        last = False
        while not last and time.time() < until_s:
            last = settled.is_set()
            at = time.time()
            if origin is None:
                origin = display.window_origin(*window_size)
            if origin is not None:
                pixels = display.grab(origin[0] + rect[0], origin[1] + rect[1], rect[2], rect[3])
                if pixels is not None:
                    frames.append((at, distinct.setdefault(pixels, pixels)))
            time.sleep(max(0.0, POLL_S - (time.time() - at)))
    finally:
        display.close()
    return frames


TOLERANCE = 8  # of 255 levels per colour channel


def matches(a, b):
    return a is b or (len(a) == len(b) and max(abs(x - y) for x, y in zip(a, b)) <= TOLERANCE)


def settled_at(frames):
    """The time of the first grab from which every later one matches the last, or None without grabs."""
    if not frames:
        return None
    final = frames[-1][1]
    verdicts = {}
    at = frames[-1][0]
    for time_s, pixels in reversed(frames):
        key = id(pixels)
        if key not in verdicts:
            verdicts[key] = matches(pixels, final)
        if not verdicts[key]:
            break
        at = time_s
    return at


def first_frame_at(frames):
    return frames[0][0] if frames else None
