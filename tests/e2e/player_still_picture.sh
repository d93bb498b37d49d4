#!/usr/bin/env bash
# A still picture stays on screen: a folder of design size 480x360 without its movie, so the player stays
# in LOADING and its loading animation stands still. Once the window has taken the design size the
# animation shows, and it shows again, whole, after everything that makes the window show its picture
# anew: being unmapped and mapped, a size event of the same size, a resize and back (slowly, and at
# once, so that no frame of the other size is drawn but SDL's pixel buffer is made afresh), and under a
# window manager full screen and back, minimising and restoring. The stage draws nothing new meanwhile.
source "$(dirname "$0")/support.sh"
e2e_start_xvfb

show="$E2E_WORK/show"
"$E2E_BIN/playercontent" "$show"
printf '{"width":480,"height":360}' >"$show/data/merrowin.dat"
rm "$show/lib/merrowin.zip"
out="$E2E_WORK/merrowin.out"
still="$E2E_WORK/still.png"

# player_start: starts the player in the folder and waits until it has given up the movie; sets E2E_PID.
player_start() {
  pushd "$show" >/dev/null
  e2e_run merrowin
  popd >/dev/null
  e2e_wait_line "$out" "Source/Main:228: !!! AnimeError : null" 20
}

# player_stop: ends the running player with SIGTERM.
player_stop() {
  kill -TERM "$E2E_PID"
  e2e_wait_exit "$E2E_PID"
  [[ "$E2E_STATUS" == 0 ]] || e2e_fail "SIGTERM ended the player with status $E2E_STATUS"
}

# expect_loading_shown WINDOW FILE SCALE: screenshots the window into FILE until it shows the loading
# animation's start button (green, 100x50 at the top left of the design area, a grey square in its
# corner) at the scale SCALE (a fraction such as 4/3), for at most five seconds.
expect_loading_shown() {
  local window=$1 file=$2 scale=$3 tries button corner
  for ((tries = 20; tries > 0; tries--)); do
    e2e_screenshot "$window" "$file"
    button=$(e2e_color_at "$file" $((50 * scale)) $((35 * scale)))
    corner=$(e2e_color_at "$file" $((10 * scale)) $((10 * scale)))
    [[ ${button^^} == 20A020 && ${corner^^} == 808080 ]] && return 0
    sleep 0.25
  done
  e2e_fail "$file does not show the loading animation: the start button's place is $button, its corner $corner"
}

# expect_still_picture WHAT: the window shows the picture it showed first, whole, within five seconds.
expect_still_picture() {
  e2e_wait_like_reference "$window" "$E2E_WORK/$1.png" "$still" 5
}

# --- Without a window manager ---
player_start
window=$(e2e_wait_window Merrowin)
e2e_wait_geometry "$window" 480x360
expect_loading_shown "$window" "$E2E_WORK/design-size.png" 1
# Later size events of the design size find the picture there too.
sleep 1
expect_loading_shown "$window" "$still" 1

xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
expect_still_picture unmapped-and-mapped

e2e_resize "$window" 480 360
sleep 0.5
expect_still_picture same-size

e2e_resize "$window" 640 480
e2e_wait_geometry "$window" 640x480
expect_loading_shown "$window" "$E2E_WORK/resized.png" 4/3
e2e_resize "$window" 480 360
e2e_wait_geometry "$window" 480x360
expect_still_picture resized-and-back

xdotool windowsize "$window" 640 480 windowsize "$window" 480 360
sleep 0.5
expect_still_picture resized-and-back-at-once
player_stop

# --- Under a window manager ---
e2e_start_window_manager
player_start
window=$(e2e_wait_managed_window Merrowin)
e2e_wait_geometry "$window" 480x360
sleep 1
expect_still_picture managed

wmctrl -i -r "$window" -b add,fullscreen
e2e_wait_geometry "$window" 1024x768+0+0
expect_loading_shown "$window" "$E2E_WORK/full-screen.png" 32/15
wmctrl -i -r "$window" -b remove,fullscreen
e2e_wait_geometry "$window" 480x360
expect_still_picture left-full-screen

xdotool windowminimize --sync "$window"
xdotool windowactivate --sync "$window"
expect_still_picture restored
player_stop
echo "passed"
