#!/usr/bin/env bash
# The player started where no display can be reached (DISPLAY not set, or naming no X server): SDL
# would fall back to its offscreen driver and the player would run on unseen; it ends at once, the
# reason on standard error, with status 255. A driver that shows nothing but was asked for through
# SDL_VIDEODRIVER still plays, and SIGTERM ends it with 0.
source "$(dirname "$0")/support.sh"

show="$E2E_WORK/show"
"$E2E_BIN/playercontent" "$show"
cd "$show"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
err="$E2E_WORK/merrowin.err"

# expect_refused DISPLAY MESSAGE: started with DISPLAY set to DISPLAY (unset when empty), the player
# ends within five seconds with status 255 and the line MESSAGE on standard error.
expect_refused() {
  if [[ -n "$1" ]]; then export DISPLAY="$1"; else unset DISPLAY; fi
  e2e_run merrowin
  e2e_wait_exit "$E2E_PID" 5
  [[ "$E2E_STATUS" == 255 ]] || e2e_fail "without a display (DISPLAY '$1') the player ended with status $E2E_STATUS"
  grep -qxF -- "$2" "$err" || e2e_fail "without a display (DISPLAY '$1') standard error holds: $(cat "$err")"
}

expect_refused "" "Cannot create window: no display (DISPLAY is not set)"
# A display number no server listens on.
expect_refused ":4093" 'Cannot create window: cannot open display ":4093"'

unset DISPLAY
export SDL_VIDEODRIVER=offscreen
e2e_run merrowin
e2e_wait_line "$E2E_WORK/merrowin.out" "Source/Main:198: [SecneLoading_ok]" 20
kill -TERM "$E2E_PID"
e2e_wait_exit "$E2E_PID"
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "SIGTERM ended the player on the offscreen driver with status $E2E_STATUS"
echo "passed"
