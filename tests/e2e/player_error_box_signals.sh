#!/usr/bin/env bash
# SIGTERM and SIGINT end a player that shows its error box (here for a folder without its finish
# picture) within a second, with status 128 + the signal's number, and leave no process of it behind:
# SDL shows the box from a child process of the player, which ends with it, and the box goes.
source "$(dirname "$0")/support.sh"
e2e_start_xvfb

show="$E2E_WORK/show"
"$E2E_BIN/playercontent" "$show"
rm "$show/data/fin.png"
cd "$show"

# A player that outlives the signal (the fault looked for here) must not hold the clean-up up, nor
# leave its box behind.
children=""
end_player_for_good() {
  kill -KILL "${E2E_PID:-}" $children 2>/dev/null || true
  e2e_cleanup
}
trap end_player_for_good EXIT

# alive PID: whether the process runs (a dead one not yet reaped by its new parent does not count).
alive() {
  local state
  state=$(ps -o stat= -p "$1") || return 1
  [[ "$state" != Z* ]]
}

for signal in TERM INT; do
  e2e_run merrowin
  box=$(e2e_wait_managed_window Error 30)
  grep -qF 'Error loading asset "data/fin.png"' "$E2E_WORK/merrowin.err" ||
    e2e_fail "error text: $(cat "$E2E_WORK/merrowin.err")"
  children=$(pgrep -P "$E2E_PID" || true)
  kill -"$signal" "$E2E_PID"
  e2e_wait_exit "$E2E_PID" 1
  expected=$((128 + $(kill -l "$signal")))
  [[ "$E2E_STATUS" == "$expected" ]] || e2e_fail "SIG$signal ended the player with status $E2E_STATUS, not $expected"
  for child in $children; do
    for ((tries = 20; tries > 0; tries--)); do
      alive "$child" || break
      sleep 0.05
    done
    ! alive "$child" || e2e_fail "the player's process $child ($(ps -o args= -p "$child")) outlived it by a second"
  done
  for ((tries = 20; tries > 0; tries--)); do
    xwininfo -id "$box" >/dev/null 2>&1 || break
    sleep 0.05
  done
  ! xwininfo -id "$box" >/dev/null 2>&1 || e2e_fail "the error box outlived the player by a second"
done
echo "passed"
