#!/usr/bin/env bash
# The shipped showing in content/ played three passes in a row, each clicked through its pause and
# restarted from the finish picture. The scene controller acts only on frames a frame tick lands on,
# so every pass pausing at "stop", ending at the frame before the last with the last "loop" frame seen,
# and showing the finish picture tells that the play-head passed none of those frames over.
source "$(dirname "$0")/support.sh"
e2e_start_showing
for pass in 1 2 3; do
  e2e_play_showing_pass "$out" "$window" "$pass"
done

kill -TERM "$E2E_PID"
e2e_wait_exit "$E2E_PID"
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "SIGTERM ended the player with status $E2E_STATUS"
echo "passed"
