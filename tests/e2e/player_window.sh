#!/usr/bin/env bash
# The player's window, with the shipped showing in content/: one window opened at start-up, the arrow
# cursor while loading, the start screen fitted and centred in windows of several shapes and in full
# screen, with and without a window manager, and the return from full screen reaching the scene.
source "$(dirname "$0")/support.sh"
content="$(cd "$(dirname "$0")/../../content" && pwd)"
references="$(cd "$(dirname "$0")" && pwd)/references"
[[ -f "$content/lib/merrowin.zip" ]] || e2e_fail "no shipped content in $content"
# A screen wider than the design's shape, which full screen fills in height and centres.
E2E_SCREEN=1600x900 e2e_start_xvfb
out="$E2E_WORK/merrowin.out"

# player_start FOLDER ARGS...: starts the player in FOLDER; sets E2E_PID.
player_start() {
  local folder=$1
  shift
  pushd "$folder" >/dev/null
  e2e_run merrowin "$@"
  popd >/dev/null
}

# player_stop: ends the running player with SIGTERM and waits for its end and its window's.
player_stop() {
  kill -TERM "$E2E_PID"
  e2e_wait_exit "$E2E_PID"
  local tries
  for ((tries = 200; tries > 0; tries--)); do
    xwininfo -root -tree | grep -qF "\"Merrowin\":" || return 0
    sleep 0.05
  done
  e2e_fail "the window outlived the player"
}

# expect_drawn FILE WHAT POINT...: each point ("X Y") of the screenshot FILE shows something other
# than the white stage.
expect_drawn() {
  local file=$1 what=$2 point color
  shift 2
  for point in "$@"; do
    color=$(e2e_color_at "$file" $point)
    [[ ${color^^} != FFFFFF ]] || e2e_fail "$what at ($point) of $file is blank"
  done
}

# resize_count: how many times the scene has fitted itself to the window so far.
resize_count() {
  grep -c -xF "Source/Main:303: [Resize]" "$out" || true
}

# --- Without a window manager ---

# One window: the start-up maps one top-level window and destroys none.
xdotool mousemove 5 5
root_cursor=$(e2e_cursor_image)
e2e_watch_windows "$E2E_WORK/windows.log"
# Without its movie the showing stays in LOADING.
broken="$E2E_WORK/no-movie"
mkdir -p "$broken/lib"
ln -s "$content/data" "$content/manifest" "$broken/"
ln -s "$content/lib/loading.zip" "$broken/lib/"
player_start "$broken"
e2e_wait_line "$out" "Source/Main:228: !!! AnimeError : null" 20
window=$(e2e_wait_window Merrowin)
[[ $(grep -c "^MapNotify" "$E2E_WORK/windows.log") == 1 ]] ||
  e2e_fail "the start-up mapped more than one window: $(grep -A1 -E "^(Map|Destroy)Notify" "$E2E_WORK/windows.log")"
! grep -q "^DestroyNotify" "$E2E_WORK/windows.log" ||
  e2e_fail "a window was destroyed at start-up: $(grep -A1 "^DestroyNotify" "$E2E_WORK/windows.log")"

# The arrow while loading: the cursor over the window is the one of the movie (checked below), not
# the desktop's.
xdotool mousemove --window "$window" 400 300
sleep 0.2
loading_cursor=$(e2e_cursor_image)
[[ "$loading_cursor" != "$root_cursor" ]] || e2e_fail "the window shows the desktop's cursor while loading"
player_stop

# The start screen at the design size and in windows of other shapes: the whole design area, scaled
# by the window's height when it is at least as wide as high, by its width otherwise, and centred.
player_start "$content"
e2e_wait_line "$out" "Source/Main:198: [SecneLoading_ok]" 20
window=$(e2e_wait_window Merrowin)
e2e_wait_geometry "$window" 800x600
xdotool windowmove "$window" 0 0  # so that the screen holds the window in every size
for size in 800x600 1000x600 1200x500 500x900; do
  fits=$(resize_count)
  e2e_resize "$window" "${size%x*}" "${size#*x}"
  e2e_wait_geometry "$window" "$size"
  [[ $size == 800x600 ]] || e2e_wait_line_count_above "$out" "Source/Main:303: [Resize]" "$fits"
  e2e_wait_like_reference "$window" "$E2E_WORK/start-$size.png" "$references/start-$size.png"
done

# The movie in a window of 1000x600: its design area spans x 100 to 900 over the whole height, the
# white stage on both sides.
fits=$(resize_count)
e2e_resize "$window" 1000 600
e2e_wait_geometry "$window" 1000x600
e2e_wait_line_count_above "$out" "Source/Main:303: [Resize]" "$fits"
e2e_click "$window" 500 300
e2e_wait_line "$out" "Source/Main:204: [SecneMovieStart]"
sleep 0.3
e2e_screenshot "$window" "$E2E_WORK/movie-1000x600.png"
e2e_expect_color "$E2E_WORK/movie-1000x600.png" 50 300 FFFFFF "the stage left of the design area"
e2e_expect_color "$E2E_WORK/movie-1000x600.png" 950 300 FFFFFF "the stage right of the design area"
expect_drawn "$E2E_WORK/movie-1000x600.png" "the design area" "110 300" "890 300" "500 5" "500 595"

# Later frames, once the opening is over (frame 50): the design area's edges show the movie, and the
# stage beside it stays white where the sea and the hills would reach past the edges.
e2e_wait_line "$out" "Source/Main:252: [fSoundPlay]" 10
sleep 3  # frame 90 and later
e2e_screenshot "$window" "$E2E_WORK/movie-later-1000x600.png"
expect_drawn "$E2E_WORK/movie-later-1000x600.png" "the design area's edges" "105 250" "105 560" "880 40" "880 560"
for point in "70 500" "90 410" "930 500" "910 410"; do
  e2e_expect_color "$E2E_WORK/movie-later-1000x600.png" $point FFFFFF "the stage beside the design area"
done

# The movie's cursor, after the click that starts it, is the arrow the loading showed.
xdotool mousemove --window "$window" 500 300
sleep 0.2
movie_cursor=$(e2e_cursor_image)
[[ "$loading_cursor" == "$movie_cursor" ]] ||
  e2e_fail "the cursor while loading ($loading_cursor) is not the arrow of the movie ($movie_cursor)"
player_stop

# Full screen: the window covers the screen and the start screen fills it.
player_start "$content" --window-fullscreen=true
e2e_wait_line "$out" "Source/Main:198: [SecneLoading_ok]" 20
window=$(e2e_wait_window Merrowin)
e2e_wait_geometry "$window" 1600x900+0+0
e2e_wait_like_reference "$window" "$E2E_WORK/full-screen-alone.png" "$references/start-full-screen.png"
player_stop

# --- Under a window manager ---
e2e_start_window_manager
player_start "$content" --window-fullscreen=true
e2e_wait_line "$out" "Source/Main:198: [SecneLoading_ok]" 20
window=$(e2e_wait_managed_window Merrowin)
e2e_wait_geometry "$window" 1600x900+0+0
e2e_wait_like_reference "$window" "$E2E_WORK/full-screen-managed.png" "$references/start-full-screen.png"

# Leaving full screen gives the window the design size the scene asked for, and the scene fits it.
fits=$(resize_count)
wmctrl -i -r "$window" -b remove,fullscreen
e2e_wait_geometry "$window" 800x600
e2e_wait_line_count_above "$out" "Source/Main:303: [Resize]" "$fits"
e2e_wait_like_reference "$window" "$E2E_WORK/left-full-screen.png" "$references/start-800x600.png"
player_stop
echo "passed"
