# Shared by the test scripts: how a check fails.
fail() { echo "FAIL: $*" >&2; exit 1; }
