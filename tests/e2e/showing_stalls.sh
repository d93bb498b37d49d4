#!/usr/bin/env bash
# The shipped showing with the player stopped (SIGSTOP) and continued (SIGCONT) shortly before its
# "stop" frame (180) and, separately, before the frame before the last (719), as a loaded machine may
# stop it: the loop owes the frames of the stall when it goes on and runs every one of them, so each
# pass still pauses at "stop", still ends and shows the finish picture (e2e_play_showing_pass checks
# the trace lines of each).
source "$(dirname "$0")/support.sh"
e2e_start_showing
player=$E2E_PID

# Frame 180 is due 179 frame steps of 33 ms after the click that starts a pass (5.87-5.91 s after its
# "[SecneMovieStart]"); frame 719 is 536 steps after the third click at the pause, whose music script
# writes the pass's third "[fSoundPlay]" (17.66-17.69 s before it). Each stall begins 0.1-0.2 s before
# the frame is due.
before_stop="Source/Main:204: [SecneMovieStart]"
before_end="Source/Main:252: [fSoundPlay]"

# e2e_stalled_pass PASS STALL_BEFORE_STOP STALL_BEFORE_END: plays the pass with stalls of these
# seconds (0: none).
e2e_stalled_pass() {
  local pass=$1 stop_stall=$2 end_stall=$3 stallers=() staller
  if [[ "$stop_stall" != 0 ]]; then
    e2e_stall_showing "$out" "$pass" "$before_stop" 1 5.75 "$stop_stall" "$player" &
    stallers+=($!)
  fi
  if [[ "$end_stall" != 0 ]]; then
    e2e_stall_showing "$out" "$pass" "$before_end" 3 17.53 "$end_stall" "$player" &
    stallers+=($!)
  fi
  E2E_PIDS+=("${stallers[@]}")
  e2e_play_showing_pass "$out" "$window" "$pass"
  for staller in "${stallers[@]}"; do
    wait "$staller" || e2e_fail "pass $pass: the stall did not happen"
  done
}

e2e_stalled_pass 1 0.3 0
e2e_stalled_pass 2 0 0.3
e2e_stalled_pass 3 0.6 0.6

kill -TERM "$player"
e2e_wait_exit "$player"
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "SIGTERM ended the player with status $E2E_STATUS"
echo "passed"
