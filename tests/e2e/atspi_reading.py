"""What the screen-reader checks share: failures gathered rather than the
first one ending the run, keys sent to a window through xdotool, and a
control's states as a screen reader reads them."""
import subprocess
import sys

import pyatspi

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def send_keys(window, *args):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", *args], check=True)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def finish():
    sys.exit(1 if failures else 0)
