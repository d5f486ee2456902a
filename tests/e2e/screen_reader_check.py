#!/usr/bin/python3
"""Reads the running Pelinor over the accessibility bus (AT-SPI), as a screen
reader such as Orca does, while xdotool types into it: the window's name,
each control's role and name, the default button, focus events as Tab moves,
the result after Calculate, and the message box when it appears.

Usage: screen_reader_check.py <X window that takes the keys> [--calculate-only]
Exits 0 when everything was as expected; says what was not otherwise.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_reading import expect, finish, send_keys, states

KEYS_WINDOW = sys.argv[1]
CALCULATE_ONLY = "--calculate-only" in sys.argv[2:]
focus_events = []


def keys(*args):
    send_keys(KEYS_WINDOW, *args)
    pump(0.5)


def pump(seconds):
    """Lets the bus deliver its events for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, text.characterCount)


def application(name):
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None


def on_focus(event):
    if event.detail1 == 1:
        focus_events.append((event.source.getRoleName(), event.source.name))


app = application("Pelinor")
if app is None:
    sys.exit("FAIL: no application named Pelinor on the accessibility bus")
dialog = app.getChildAtIndex(0)
controls = [(c.getRoleName(), c.name) for c in descendants(dialog)]
by_name = {(c.getRoleName(), c.name): c for c in descendants(dialog)}
INPUT = ("text", "法人番号(12桁の入力)")
RESULT = ("text", "計算結果（13桁）")
CALCULATE = ("push button", "チェックディジット計算")
CLOSE = ("push button", "閉じる")

if not CALCULATE_ONLY:
    expect(dialog.getRoleName() == "dialog" and dialog.name == "Pelinor",
           f"the window is {dialog.getRoleName()} {dialog.name!r}, not dialog 'Pelinor'")
    expected = [("label", "法人番号(12桁の入力)"), INPUT, ("label", "計算結果（13桁）"), RESULT, CALCULATE, CLOSE]
    expect(controls == expected, f"controls {controls}, expected {expected}")
    expect("is default" in states(by_name[CALCULATE]), "Calculate is not the default button")
    expect("is default" not in states(by_name[CLOSE]), "Close is announced as the default button")
    expect("focused" in states(by_name[INPUT]), "the input field does not have the focus at start")

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    for _ in range(4):
        keys("key", "--clearmodifiers", "Tab")
    heard = [event for event in focus_events]
    expect(heard == [RESULT, CALCULATE, CLOSE, INPUT], f"focus events as Tab moves: {heard}")

keys("type", "--delay", "40", "123456789012")
keys("key", "--clearmodifiers", "Return")
result = text_of(by_name[RESULT])
expect(result == "7123456789012", f"the result field reads {result!r}, not '7123456789012'")
print(f"ok: the result field reads {result}")

if not CALCULATE_ONLY:
    keys("key", "--clearmodifiers", "ctrl+a", "BackSpace")
    keys("type", "--delay", "40", "123")
    keys("key", "--clearmodifiers", "Return")
    boxes = [w for w in (app.getChildAtIndex(i) for i in range(app.childCount)) if w is not None and w != dialog]
    expect(len(boxes) == 1, f"{len(boxes)} other windows when the message should show")
    if boxes:
        box = boxes[0]
        inside = [(c.getRoleName(), c.name) for c in descendants(box)]
        texts = [c.name for c in descendants(box)] + [text_of(c) for c in descendants(box)]
        expect(box.name == "Pelinor", f"the message box is titled {box.name!r}")
        expect(any("12桁で入力してください" in t for t in texts), f"the message box holds {inside}")
        expect(("push button", "OK") in inside, f"no OK button in the message box: {inside}")
        keys("key", "--clearmodifiers", "Return")
        left = [w for w in (app.getChildAtIndex(i) for i in range(app.childCount)) if w is not None and w != dialog]
        expect(not left, "the message box stayed after Enter")
    print("ok: the message box with its text and OK button")

keys("key", "--clearmodifiers", "Escape")
finish()
