#!/usr/bin/env bash
# An error thrown from a listener ends the program through the last-resort handler: its text on
# standard error, a message box named "Error" (dismissed here with Return), and status 255.
source "$(dirname "$0")/support.sh"
e2e_start_xvfb

"$E2E_BIN/shelltest" --write-bundle "$E2E_WORK/shell.zip"
e2e_run shelltest "$E2E_WORK/shell.zip" --throw-on-click
e2e_wait_line "$E2E_WORK/shelltest.out" ready
window=$(e2e_wait_window shelltest)
sleep 0.2

e2e_click "$window" 250 120
box=$(e2e_wait_window Error)
e2e_wait_line "$E2E_WORK/shelltest.err" "shelltest: thrown from a click listener"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended before its error box was dismissed"
e2e_press "$box" Return
e2e_wait_exit "$E2E_PID"
[[ "$E2E_STATUS" == 255 ]] || e2e_fail "the error ended the program with status $E2E_STATUS"
echo "passed"
