#!/usr/bin/python3
"""Drops a file on an X window the way a file manager does, through the XDND
protocol: enter, position (until the window answers whether it takes the
drop), drop, the file's URL served as text/uri-list from the XdndSelection,
and the window's finished message. Works on Qt's windows and on Wine's,
whose X11 driver turns the drop into WM_DROPFILES.

Usage: xdnd_drop.py <X window> <x> <y> <file>   (x, y: a point on the screen)
Exits 0 once the window has taken the drop, having read the file's URL.
"""
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, protocol

target_id, x, y, path = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
uri = b"file://" + urllib.parse.quote(path).encode() + b"\r\n"

d = display.Display()
atom = lambda name: d.intern_atom(name)  # noqa: E731
XDND = {name: atom(name) for name in ("XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus",
                                      "XdndDrop", "XdndFinished", "XdndActionCopy", "TARGETS")}
URI_LIST = atom("text/uri-list")

target = d.create_resource_object("window", target_id)
aware = target.get_full_property(XDND["XdndAware"], X.AnyPropertyType)
if aware is None:
    sys.exit(f"xdnd_drop: window {target_id:#x} takes no XDND drops (no XdndAware)")
version = min(5, aware.value[0])

source = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
# A real timestamp, as owning the selection wants one: that of a property change.
source.change_property(Xatom.WM_NAME, Xatom.STRING, 8, b"xdnd_drop")
d.flush()
while True:
    event = d.next_event()
    if event.type == X.PropertyNotify:
        stamp = event.time
        break
source.set_selection_owner(XDND["XdndSelection"], stamp)


def send(kind, *data):
    message = protocol.event.ClientMessage(window=target, client_type=XDND[kind],
                                           data=(32, [source.id, *data] + [0] * (4 - len(data))))
    target.send_event(message)
    d.flush()


def serve(request):
    """Answers the window's request for the drag's data."""
    prop = request.property or request.target
    if request.target == XDND["TARGETS"]:
        request.requestor.change_property(prop, Xatom.ATOM, 32, [XDND["TARGETS"], URI_LIST])
    elif request.target == URI_LIST:
        request.requestor.change_property(prop, URI_LIST, 8, uri)
        served.append(request.target)
    else:
        prop = X.NONE
    notify = protocol.event.SelectionNotify(time=request.time, requestor=request.requestor,
                                            selection=request.selection, target=request.target, property=prop)
    request.requestor.send_event(notify)
    d.flush()


served = []
accepted = finished = None
send("XdndEnter", version << 24, URI_LIST)
send("XdndPosition", 0, (x << 16) | y, stamp, XDND["XdndActionCopy"])
end = time.monotonic() + 15
while finished is None and time.monotonic() < end:
    if not d.pending_events():
        time.sleep(0.02)
        continue
    event = d.next_event()
    if event.type == X.SelectionRequest:
        serve(event)
    elif event.type == X.ClientMessage and event.client_type == XDND["XdndStatus"] and accepted is None:
        accepted = bool(event.data[1][1] & 1)
        if accepted:
            send("XdndDrop", 0, stamp)
        else:
            break
    elif event.type == X.ClientMessage and event.client_type == XDND["XdndFinished"]:
        finished = version < 5 or bool(event.data[1][1] & 1)

print(f"xdnd_drop: XDND version {version}; window {'accepted' if accepted else 'refused'} the drop; "
      f"read text/uri-list {len(served)} times; finished: {finished}")
sys.exit(0 if accepted and served and finished else 1)
