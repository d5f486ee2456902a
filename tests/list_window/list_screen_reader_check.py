#!/usr/bin/python3
"""Reads the running list window over the accessibility bus (AT-SPI), as a
screen reader such as Orca does: the name of every control that takes the
focus, then, after Enter has checked the file, the problem list's headings
and rows through its Table interface.

Usage: list_screen_reader_check.py <X window that takes the keys>
Exits 0 when everything was as expected; says what was not otherwise.
"""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from atspi_reading import expect, finish, send_keys, states  # noqa: E402

KEYS_WINDOW = sys.argv[1]
TITLE = "Pelinor 一覧チェック"

# What a screen reader says for each control, in tab order (role, name): the
# label before an edit, a combo box or the list, a button's or check box's
# own caption, without the mnemonic's "&".
with open(os.path.join(os.path.dirname(__file__), "list_control_names.tsv"), encoding="utf-8") as table:
    NAMES = [tuple(line.rstrip("\n").split("\t")) for line in table if line.strip() and not line.startswith("#")]
HEADINGS = ["行（Excel の行番号）", "判定", "番号（記載のまま）", "詳細"]
# The test's file (list_screen_reader_test.sh): line 2 is valid, line 3's
# check digit should be 3 (9 - 78 mod 9), line 4 is too short.
ROWS = [
    ["3", "チェックディジット誤り", "4456789012345", "(正しくは 3)"],
    ["4", "桁数誤り", "12345", ""],
]


def keys(*args):
    send_keys(KEYS_WINDOW, *args)


def labelled_by(node):
    return [relation.getTarget(0).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0]


def heard(node):
    """(role, name) as a screen reader announces the control. Qt on Linux
    names a combo box by its selection and tells its label by relation."""
    role = node.getRoleName()
    if role == "combo box":
        labels = labelled_by(node)
        return role, labels[0] if labels else None
    return role, node.name


def window():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            for j in range(app.childCount):
                child = app.getChildAtIndex(j)
                if child is not None and child.name == TITLE:
                    return child
        time.sleep(0.1)
    return None


def rows_of(table):
    cells = table.queryTable()
    return [[cells.getAccessibleAt(row, column).name for column in range(cells.nColumns)]
            for row in range(cells.nRows)]


dialog = window()
if dialog is None:
    sys.exit(f"FAIL: no window {TITLE!r} on the accessibility bus")
controls = [c for c in (dialog.getChildAtIndex(i) for i in range(dialog.childCount))
            if c is not None and "focusable" in states(c)]
for control in controls:
    expect(control.name, f"the {control.getRoleName()} after {heard(control)} has no name")
announced = [heard(c) for c in controls]
# Controls this table does not know are held only to having a name (above).
known = [entry for entry in announced if entry in NAMES]
expect(known == NAMES, f"the controls are announced as {announced}, expected {NAMES}")
print(f"ok: {len(controls)} controls named: " + ", ".join(name for _, name in announced))

table = next((c for c in controls if c.getRoleName() == "table"), None)
if table is not None:
    keys("key", "--clearmodifiers", "Return")
    rows = []
    for _ in range(100):  # the check runs beside the window: its rows come as it goes
        rows = rows_of(table)
        if rows == ROWS:
            break
        time.sleep(0.1)
    cells = table.queryTable()
    headings = [cells.getColumnHeader(c).name if cells.getColumnHeader(c) else None for c in range(cells.nColumns)]
    expect(headings == HEADINGS, f"the list's headings read {headings}, expected {HEADINGS}")
    expect(rows == ROWS, f"the list's rows read {rows}, expected {ROWS}")
    print(f"ok: the problem list reads {rows}")

keys("key", "--clearmodifiers", "Escape")
finish()
