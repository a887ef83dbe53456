#!/usr/bin/env python3
"""What the end-to-end tests ask of a program through the X server, as a
window manager would (DISPLAY from the environment). The first two are
answered only once the program has handled every event sent to it before:

    x11.py ping WINDOW SECONDS
        A _NET_WM_PING to the window, as a window manager sends one; status 0
        once the program answers, 1 if it has not within SECONDS. The answer
        comes after the program has read every pointer and key event that
        came before the ping.
    x11.py selection NAME SECONDS
        Prints the text that the owner of the selection NAME (CLIPBOARD,
        PRIMARY) hands out; status 1 when there is no owner, it refuses, or
        it has not answered within SECONDS.
    x11.py close WINDOW
        Asks the window to close, as a window manager's close button does: a
        WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
    x11.py maximise WINDOW on|off
        Asks the window manager to maximise the window or to restore it, as
        its maximise button does: a _NET_WM_STATE client message to the root.
"""
import ctypes
import select
import sys
import time

CLIENT_MESSAGE = 33
SELECTION_NOTIFY = 31
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
NO_EVENT_MASK = 0
ANY_PROPERTY_TYPE = 0


class ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class SelectionEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("requestor", ctypes.c_ulong),
        ("selection", ctypes.c_ulong),
        ("target", ctypes.c_ulong),
        ("property", ctypes.c_ulong),
        ("time", ctypes.c_ulong),
    ]


class Event(ctypes.Union):
    # An XEvent is 24 longs, whatever its kind.
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("selection", SelectionEvent),
                ("pad", ctypes.c_long * 24)]


def library():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XConvertSelection.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_ulong, ctypes.c_ulong]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    return x11


def next_event(x11, display, deadline, wanted):
    """The first event for which wanted(event) holds, or None at the deadline."""
    event = Event()
    while True:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if wanted(event):
                return event
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        select.select([x11.XConnectionNumber(display)], [], [], left)


def ping(x11, display, window, deadline):
    root = x11.XDefaultRootWindow(display)
    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    net_wm_ping = x11.XInternAtom(display, b"_NET_WM_PING", 0)
    # The answer goes to the root window, for those who listen there to its
    # own changes (Qt) or to its children's (Wine).
    x11.XSelectInput(display, root, STRUCTURE_NOTIFY_MASK | SUBSTRUCTURE_NOTIFY_MASK)
    stamp = int(time.monotonic() * 1000) & 0x7FFFFFFF
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = protocols
    event.client.format = 32
    event.client.data[0] = net_wm_ping
    event.client.data[1] = stamp
    event.client.data[2] = window
    if not x11.XSendEvent(display, window, 0, NO_EVENT_MASK, ctypes.byref(event)):
        return 1

    def answer(e):
        c = e.client
        return (e.type == CLIENT_MESSAGE and c.message_type == protocols and c.data[0] == net_wm_ping
                and c.data[1] == stamp)

    x11.XFlush(display)
    return 0 if next_event(x11, display, deadline, answer) else 1


def selection(x11, display, name, deadline):
    atom = x11.XInternAtom(display, name.encode(), 0)
    if not x11.XGetSelectionOwner(display, atom):
        return 1
    utf8 = x11.XInternAtom(display, b"UTF8_STRING", 0)
    into = x11.XInternAtom(display, b"TRULIMEK_SELECTION", 0)
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    x11.XConvertSelection(display, atom, utf8, into, window, 0)
    x11.XFlush(display)
    got = next_event(x11, display, deadline, lambda e: e.type == SELECTION_NOTIFY)
    if not got or got.selection.property == 0:
        return 1
    kind, size, items, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, into, 0, 1 << 20, 1, ANY_PROPERTY_TYPE, ctypes.byref(kind),
                              ctypes.byref(size), ctypes.byref(items), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or size.value != 8:
        return 1
    text = ctypes.string_at(data, items.value)
    x11.XFree(data)
    sys.stdout.write(text.decode("utf-8", "replace"))
    return 0


def close(x11, display, window):
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0  # CurrentTime
    if not x11.XSendEvent(display, window, 0, NO_EVENT_MASK, ctypes.byref(event)):
        sys.exit("x11.py: the event could not be sent")
    x11.XFlush(display)
    return 0


def maximise(x11, display, window, on):
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"_NET_WM_STATE", 0)
    event.client.format = 32
    event.client.data[0] = 1 if on else 0  # _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    event.client.data[1] = x11.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_VERT", 0)
    event.client.data[2] = x11.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_HORZ", 0)
    event.client.data[3] = 1  # from an application, as a button of its own would ask
    if not x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0,
                          SUBSTRUCTURE_REDIRECT_MASK | SUBSTRUCTURE_NOTIFY_MASK, ctypes.byref(event)):
        sys.exit("x11.py: the event could not be sent")
    x11.XFlush(display)
    return 0


def main(args):
    wanted = {"ping": 3, "selection": 3, "close": 2, "maximise": 3}
    if not args or wanted.get(args[0]) != len(args):
        sys.exit(__doc__)
    x11 = library()
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11.py: cannot open the display")
    if args[0] == "close":
        return close(x11, display, int(args[1], 0))
    if args[0] == "maximise":
        if args[2] not in ("on", "off"):
            sys.exit(__doc__)
        return maximise(x11, display, int(args[1], 0), args[2] == "on")
    deadline = time.monotonic() + float(args[2])
    if args[0] == "ping":
        return ping(x11, display, int(args[1], 0), deadline)
    return selection(x11, display, args[1], deadline)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
