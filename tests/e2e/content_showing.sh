#!/usr/bin/env bash
# The shipped showing in content/, played through by clicks: the preload and the start button, the
# music, the pause at "stop" and three clicks stepping to "play", the end with the finish picture and
# the return to "loop", and the restart.
source "$(dirname "$0")/support.sh"
source "$(dirname "$0")/programs/playercontent/player_helpers.sh"
content="$(cd "$(dirname "$0")/../../content" && pwd)"
[[ -f "$content/lib/merrowin.zip" ]] || e2e_fail "no shipped content in $content"
e2e_start_xvfb

out="$E2E_WORK/merrowin.out"
audio="$E2E_WORK/audio.raw"
cd "$content"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
e2e_run merrowin

# e2e_expect_tone FILE X Y WHAT CONDITION: the pixel's channels r, g and b (0 to 255) meet the
# arithmetic CONDITION, such as "r > 200 && b < 100".
e2e_expect_tone() {
  local hex r g b
  hex=$(e2e_color_at "$1" "$2" "$3")
  r=$((16#${hex:0:2})) g=$((16#${hex:2:2})) b=$((16#${hex:4:2}))
  (($5)) || e2e_fail "$4 at ($2, $3) of $1 is $hex"
}

e2e_wait_line "$out" "Source/Main:198: [SecneLoading_ok]" 20
for frame in 0 179 182; do
  grep -qxF "Source/Main:237: f:$frame add fSoundPlay()" "$out" || e2e_fail "no music script at frame $frame"
done
window=$(e2e_wait_window Merrowin)
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ {print $2}' | xargs)
[[ "$width x $height" == "800 x 600" ]] || e2e_fail "the window is $width x $height, not the design size"
sleep 1  # the loading animation plays on to the start button
e2e_screenshot "$window" "$E2E_WORK/loaded.png"
e2e_expect_tone "$E2E_WORK/loaded.png" 400 240 "the start button's amber face" "r > 200 && g > 120 && b < 150"
e2e_expect_tone "$E2E_WORK/loaded.png" 60 300 "the night-blue backdrop" "b > r + 20 && r < 80"

e2e_click "$window" 400 300
e2e_wait_line "$out" "Source/Main:204: [SecneMovieStart]"
e2e_wait_line "$out" "Source/Main:164: [stageClick]LOADING_OK"
# "stop" is frame 180, six seconds in; its music script (frame index 179) is the second to run.
for ((tries = 300; tries > 0; tries--)); do
  [[ $(grep -c -xF "Source/Main:252: [fSoundPlay]" "$out") -ge 2 ]] && break
  sleep 0.05
done
((tries > 0)) || e2e_fail "the movie did not reach its pause"
sleep 0.5
e2e_screenshot "$window" "$E2E_WORK/stopped.png"
for click in 1 2 3; do
  e2e_click "$window" 300 300
  sleep 0.3
done
[[ $(grep -c -xF "Source/Main:164: [stageClick]STOP" "$out") == 3 ]] ||
  e2e_fail "the three clicks at the pause: $(grep stageClick "$out")"

# The movie plays on for eighteen seconds to its end, then returns to "loop".
e2e_wait_line "$out" "Source/Main:273: myFin start" 40
# Frames 600 to 602 carry the label, so a busy machine's tick that passes one over still sees another.
grep -qx "Source/Main:268: loopF:60[012]" "$out" || e2e_fail "the end did not return to the loop frame: $(grep loopF "$out")"
sleep 1.5  # ten ticks of 100 ms fade the picture in
e2e_screenshot "$window" "$E2E_WORK/end.png"
e2e_expect_tone "$E2E_WORK/end.png" 680 508 "the finish picture's golden border" "r > 200 && g > 160 && b < 150"

e2e_click "$window" 100 100
e2e_wait_line "$out" "Source/Main:164: [stageClick]END"
player_expect_restart_music_and_exit "$out" "$audio" 1000
echo "passed"
