#!/bin/sh
# Runs a command that must be refused: status 2 and the expected text on standard error,
# nothing on standard output.
expect="$1"; shift
err=$("$@" 2>&1 >/dev/null); status=$?
out=$("$@" 2>/dev/null)
[ "$status" -eq 2 ] || { echo "status $status, expected 2: $err"; exit 1; }
[ -z "$out" ] || { echo "unexpected output: $out"; exit 1; }
case "$err" in *"$expect"*) exit 0 ;; esac
echo "message does not name the problem: $err"; exit 1
