#!/usr/bin/env bash
# The application shell in a real window: the bundle's first frame on screen, a click reaching a
# button's listener, a resize reaching the stage, and SIGTERM ending the program with status 0.
source "$(dirname "$0")/support.sh"
e2e_start_xvfb

"$E2E_BIN/shelltest" --write-bundle "$E2E_WORK/shell.zip"
e2e_run shelltest "$E2E_WORK/shell.zip"
out="$E2E_WORK/shelltest.out"
e2e_wait_line "$out" ready
window=$(e2e_wait_window shelltest)
sleep 0.2

e2e_screenshot "$window" "$E2E_WORK/first-frame.png"
e2e_expect_color "$E2E_WORK/first-frame.png" 40 120 0000FF "the clip's rectangle"
e2e_expect_color "$E2E_WORK/first-frame.png" 250 120 FF0000 "the button"
e2e_expect_color "$E2E_WORK/first-frame.png" 200 20 FFFFFF "the background"

e2e_click "$window" 250 120
e2e_wait_line "$out" click
e2e_click "$window" 100 20
sleep 0.2
[[ $(grep -cx click "$out") == 1 ]] || e2e_fail "a click beside the button reached its listener"

e2e_resize "$window" 400 300
e2e_wait_line "$out" "resize 400x300"
sleep 0.2
e2e_screenshot "$window" "$E2E_WORK/resized.png"
e2e_expect_color "$E2E_WORK/resized.png" 390 290 FFFFFF "the grown stage"

kill -TERM "$E2E_PID"
e2e_wait_exit "$E2E_PID"
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "SIGTERM ended the program with status $E2E_STATUS"
e2e_wait_line "$out" "exit 0"
echo "passed"
