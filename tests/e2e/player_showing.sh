#!/usr/bin/env bash
# A whole showing of the player on content made here: the trace lines from the start-up through
# LOADING, LOADING_OK, MOVIE, STOP, END and the restart, the window sized to the design, the start
# button and the finish picture on screen, music in the disk audio file, and SIGTERM ending with 0.
source "$(dirname "$0")/support.sh"
source "$(dirname "$0")/programs/playercontent/player_helpers.sh"
e2e_start_xvfb

show="$E2E_WORK/show"
"$E2E_BIN/playercontent" "$show"
out="$E2E_WORK/merrowin.out"
audio="$E2E_WORK/audio.raw"
cd "$show"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
# A window option changes the first size; the scene still sizes the window to the design.
e2e_run merrowin --window-width=1024

# The trace lines of the start: construction, the first fit, then the movie's load.
e2e_wait_line "$out" "Source/Main:198: [SecneLoading_ok]" 20
expected_start=(
  "Source/Main:214: [SecenInit]"
  "Source/MyFin:41: [myFin][stop]"
  "Source/Main:191: [SecneLoading]"
  "Source/MyLoading:36: loadingStart"
  "Source/Main:303: [Resize]"
  "Source/Main:232: !!! AnimeCompelete !!!"
  "Source/Main:237: f:0 add fSoundPlay()"
  "Source/Main:198: [SecneLoading_ok]"
  "Source/MyLoading:42: loadingNext"
)
wanted_start=$(printf '%s\n' "${expected_start[@]}" | grep -v "Resize")
actual_start=$(grep -v -e "current:" -e "AnimeProgress" -e "Resize" "$out" | head -n "$(wc -l <<<"$wanted_start")")
[[ "$actual_start" == "$wanted_start" ]] || e2e_fail "start-up lines: $actual_start"
[[ $(grep -n -m1 "Resize" "$out" | cut -d: -f1) -lt $(grep -n -m1 "AnimeCompelete" "$out" | cut -d: -f1) ]] ||
  e2e_fail "the first fit came after the load"

window=$(e2e_wait_window Merrowin)
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ {print $2}' | xargs)
[[ "$width x $height" == "640 x 480" ]] || e2e_fail "the window is $width x $height, not the design size"
sleep 0.5
e2e_screenshot "$window" "$E2E_WORK/loaded.png"
e2e_expect_color "$E2E_WORK/loaded.png" 350 225 20A020 "the start button's picture"

e2e_click "$window" 600 400
e2e_wait_line "$out" "Source/Main:164: [stageClick]LOADING_OK"
e2e_wait_line "$out" "Source/Main:204: [SecneMovieStart]"
e2e_wait_line "$out" "Source/Main:252: [fSoundPlay]"
sleep 1  # frame 5 ("stop") comes after 0.4 s
e2e_click "$window" 600 400
e2e_wait_line "$out" "Source/Main:164: [stageClick]STOP"
e2e_click "$window" 600 400  # frame 7, "play"
e2e_wait_line "$out" "Source/Main:268: loopF:-1" 10
e2e_wait_line "$out" "Source/Main:273: myFin start"
[[ $(grep -c "stageClick" "$out") == 3 ]] || e2e_fail "clicks: $(grep stageClick "$out")"
sleep 1.5  # ten ticks of 100 ms fade the picture in
e2e_screenshot "$window" "$E2E_WORK/end.png"
e2e_expect_color "$E2E_WORK/end.png" 620 465 2040C0 "the finish picture"
e2e_expect_color "$E2E_WORK/end.png" 580 465 FFFFFF "beside the finish picture"

e2e_click "$window" 100 100
e2e_wait_line "$out" "Source/Main:164: [stageClick]END"
e2e_wait_line "$out" "Source/Main:214: [SecenInit]"
player_expect_restart_music_and_exit "$out" "$audio" 1
echo "passed"
