#!/usr/bin/env bash
# The player started in a folder without its manifest: the preload fails, the error's text reaches
# standard error and a message box named "Error" (dismissed here with Return), and the status is 255.
source "$(dirname "$0")/support.sh"
source "$(dirname "$0")/programs/playercontent/player_helpers.sh"
e2e_start_xvfb

show="$E2E_WORK/show"
"$E2E_BIN/playercontent" "$show"
rm "$show/manifest/default.json"
cd "$show"
e2e_run merrowin
# The box names itself in UTF-8 only, which xdotool's name search does not read; xwininfo does.
box=""
for ((tries = 600; tries > 0 && ${#box} == 0; tries--)); do
  box=$(xwininfo -root -tree | awk '/"Error":/ {print $1; exit}')
  [[ -n "$box" ]] || sleep 0.05
done
[[ -n "$box" ]] || e2e_fail "no error box within 30s"
grep -qF '[core.utils.Preloader] ERROR: There is no asset library with an ID of "default"' "$E2E_WORK/merrowin.err" || e2e_fail "error text: $(cat "$E2E_WORK/merrowin.err")"
xdotool windowfocus "$box"
xdotool key Return
e2e_wait_exit "$E2E_PID"
[[ "$E2E_STATUS" == 255 ]] || e2e_fail "the missing manifest ended the player with status $E2E_STATUS"
echo "passed"
