#!/usr/bin/env bash
# A movie of tens of MB of library data, played after the shipped loading animation: while the data
# is parsed the window goes on (the spinner turns between two screenshots), clicks made before the
# start button shows do not start the movie, a click on the shown button does, and SIGTERM during the
# load ends the player at once with the status of any SIGTERM.
source "$(dirname "$0")/support.sh"
content="$(cd "$(dirname "$0")/../../content" && pwd)"
[[ -f "$content/lib/loading.zip" ]] || e2e_fail "no shipped content in $content"
e2e_start_xvfb

show="$E2E_WORK/show"
cp -r "$content" "$show"
"$E2E_BIN/playercontent" --large-movie "$show/lib/merrowin.zip" 64
out="$E2E_WORK/merrowin.out"
cd "$show"

# still_loading: fails when the movie has loaded already (the machine parsed it too fast to check).
still_loading() {
  ! grep -qF "AnimeCompelete" "$out" || e2e_fail "the movie loaded before the checks ($1); make it larger"
}

e2e_run merrowin
window=$(e2e_wait_window Merrowin)
e2e_wait_line "$out" "Source/MyLoading:36: loadingStart"
e2e_screenshot "$window" "$E2E_WORK/loading1.png"
e2e_click "$window" 400 300
e2e_click "$window" 400 300
e2e_click "$window" 400 300
still_loading "the clicks"
# The animation must turn while the movie loads. A busy machine may hold the loop back for a moment
# between two screenshots, so look again until the picture changes; a change counts only when the
# movie had not loaded before its screenshot was taken (the start button changes the picture too).
changed=0
while true; do
  loaded_before=$(grep -cF "AnimeCompelete" "$out" || true)
  e2e_screenshot "$window" "$E2E_WORK/loading2.png"
  changed=$(compare -metric AE "$E2E_WORK/loading1.png" "$E2E_WORK/loading2.png" null: 2>&1 || true)
  [[ "$changed" =~ ^[0-9]+$ ]] || e2e_fail "cannot compare the screenshots: $changed"
  [[ "$loaded_before" == 0 ]] || e2e_fail "the loading animation stood still for the whole load"
  [[ "$changed" -gt 0 ]] && break
  sleep 0.1
done

e2e_wait_line "$out" "Source/Main:198: [SecneLoading_ok]" 60
sleep 1.5  # the loading animation plays on to the start button
! grep -qF "stageClick" "$out" || e2e_fail "a click made during the load reached the button: $(grep stageClick "$out")"
! grep -qF "SecneMovieStart" "$out" || e2e_fail "a click made during the load started the movie"
e2e_click "$window" 400 300
e2e_wait_line "$out" "Source/Main:164: [stageClick]LOADING_OK"
e2e_wait_line "$out" "Source/Main:204: [SecneMovieStart]"
kill -TERM "$E2E_PID"
e2e_wait_exit "$E2E_PID"
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "SIGTERM after the start ended the player with status $E2E_STATUS"

# SIGTERM while the data is parsed: the loop hears it on its next tick and ends as usual, and the
# parse on the worker gives up rather than hold the end back.
out="$E2E_WORK/merrowin-term.out"
"$E2E_BIN/merrowin" >"$out" 2>"$E2E_WORK/merrowin-term.err" &
E2E_PID=$!
E2E_PIDS+=("$E2E_PID")
e2e_wait_line "$out" "Source/MyLoading:36: loadingStart"
sleep 1  # past the archive's inflation, into the parse
still_loading "SIGTERM"
started=$(date +%s%N)
kill -TERM "$E2E_PID"
e2e_wait_exit "$E2E_PID"
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
# A loop held by the parse would be ended by the signal's one-second alarm, with status 143.
[[ "$E2E_STATUS" == 0 ]] || e2e_fail "SIGTERM during the load ended the player with status $E2E_STATUS"
echo "passed (SIGTERM during the load ended the player in ${elapsed_ms} ms)"
