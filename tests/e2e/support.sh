# Helpers shared by the end-to-end scripts: a private X server, the programs under test, xdotool
# input, screenshots and colour checks. Source it, then call e2e_start_xvfb.
#
# Environment (set by ctest): E2E_BIN, the folder of the built programs; E2E_WORK, a scratch folder
# for this script (made afresh).

set -euo pipefail

E2E_SKIP=77
E2E_BIN=${E2E_BIN:?E2E_BIN names the folder of the built programs}
E2E_WORK=${E2E_WORK:-$(mktemp -d)}
rm -rf "$E2E_WORK"
mkdir -p "$E2E_WORK"

E2E_PIDS=()

e2e_fail() {
  echo "FAILED: $*" >&2
  exit 1
}

e2e_skip() {
  echo "skipped: $*"
  exit "$E2E_SKIP"
}

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    # A process a test left stopped takes the signal once it goes on.
    kill -CONT "$pid" 2>/dev/null || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap e2e_cleanup EXIT

# Starts Xvfb on a free display (it picks the number itself) and exports DISPLAY. Skips the test when
# Xvfb is missing or cannot start. The screen is 1024x768, or E2E_SCREEN (such as 1600x900).
e2e_start_xvfb() {
  command -v Xvfb >/dev/null || e2e_skip "Xvfb is not installed"
  command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
  command -v import >/dev/null || e2e_skip "ImageMagick is not installed"
  command -v xwininfo >/dev/null || e2e_skip "xwininfo is not installed"
  local fifo="$E2E_WORK/displayfd" number=""
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp 3>"$fifo" 2>"$E2E_WORK/xvfb.log" &
  E2E_PIDS+=($!)
  read -r -t 15 number <"$fifo" || true
  rm -f "$fifo"
  [[ -n "$number" ]] || e2e_skip "Xvfb could not start (see $E2E_WORK/xvfb.log)"
  export DISPLAY=":$number"
  # The programs draw into this display, and play sound nowhere.
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
}

# e2e_run NAME ARGS...: starts a program of E2E_BIN in the background, its standard output and error
# in $E2E_WORK/NAME.out and NAME.err; sets E2E_PID.
e2e_run() {
  local name=$1
  shift
  "$E2E_BIN/$name" "$@" >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" &
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
}

# e2e_wait_line FILE TEXT [SECONDS]: waits until FILE holds the line TEXT.
e2e_wait_line() {
  local file=$1 text=$2 seconds=${3:-10} tries
  for ((tries = seconds * 20; tries > 0; tries--)); do
    grep -qxF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  e2e_fail "no line '$text' in $file within ${seconds}s; it holds: $(cat "$file" 2>/dev/null)"
}

# e2e_window_id NAME: the id of a top-level window named exactly NAME, or nothing. (xwininfo reads
# UTF-8 window names, which xdotool's name search does not see.)
e2e_window_id() {
  xwininfo -root -children 2>/dev/null | grep -F "\"$1\":" | head -n 1 | awk '{print $1}'
}

# e2e_wait_window NAME [SECONDS]: prints the id of the window named NAME once it exists.
e2e_wait_window() {
  local name=$1 seconds=${2:-10} tries id
  for ((tries = seconds * 20; tries > 0; tries--)); do
    id=$(e2e_window_id "$name")
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "no window named '$name' within ${seconds}s"
}

# e2e_click WINDOW X Y: a left click at a position inside the window.
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# e2e_resize WINDOW WIDTH HEIGHT
e2e_resize() {
  xdotool windowsize "$1" "$2" "$3"
}

# e2e_press WINDOW KEY: focuses the window and presses the key (an X keysym name such as Return).
e2e_press() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool key "$2"
}

# e2e_screenshot WINDOW FILE
e2e_screenshot() {
  import -window "$1" "$2"
}

# e2e_color_at FILE X Y: prints the pixel's colour as RRGGBB.
e2e_color_at() {
  convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

# e2e_expect_color FILE X Y RRGGBB [WHAT]
e2e_expect_color() {
  local actual
  actual=$(e2e_color_at "$1" "$2" "$3")
  [[ "${actual^^}" == "${4^^}" ]] || e2e_fail "${5:-pixel} at ($2, $3) of $1 is $actual, expected $4"
}

# e2e_wait_exit PID [SECONDS]: waits for a process this script started to end; sets E2E_STATUS to
# its exit status.
e2e_wait_exit() {
  local pid=$1 seconds=${2:-10} tries
  for ((tries = seconds * 20; tries > 0; tries--)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      E2E_STATUS=0
      wait "$pid" || E2E_STATUS=$?
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "process $pid did not end within ${seconds}s"
}

# The shipped showing (content/) played through by clicks, checked on the player's trace lines.

# e2e_start_showing: starts the player on the shipped showing in a private X server, in content/ as
# its working folder, and waits for its start button. Sets `out` (its standard output) and `window`.
e2e_start_showing() {
  local content
  content="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../content" && pwd)"
  [[ -f "$content/lib/merrowin.zip" ]] || e2e_fail "no shipped content in $content"
  e2e_start_xvfb
  out="$E2E_WORK/merrowin.out"
  cd "$content"
  e2e_run merrowin
  e2e_wait_line "$out" "Source/Main:198: [SecneLoading_ok]" 20
  window=$(e2e_wait_window Merrowin)
}

# e2e_showing_pass_lines OUT PASS: the trace lines of the scene controller and the finish picture in
# pass number PASS (from 1) of the showing: from its "[SecneMovieStart]" up to the next one.
e2e_showing_pass_lines() {
  awk -v pass="$2" '$0 == "Source/Main:204: [SecneMovieStart]" { count++ }
    count == pass && /^Source\/(Main|MyFin):/' "$1"
}

# e2e_wait_showing_line OUT PASS TEXT COUNT SECONDS: waits until pass PASS holds the line TEXT at
# least COUNT times.
e2e_wait_showing_line() {
  local out=$1 pass=$2 text=$3 count=$4 seconds=$5 tries
  for ((tries = seconds * 20; tries > 0; tries--)); do
    (($(e2e_showing_pass_lines "$out" "$pass" | grep -c -xF -- "$text") >= count)) && return 0
    sleep 0.05
  done
  e2e_fail "pass $pass of the showing: not $count lines '$text' within ${seconds}s; its lines:
$(e2e_showing_pass_lines "$out" "$pass" | uniq -c)"
}

# e2e_play_showing_pass OUT WINDOW PASS: plays pass number PASS of the shipped showing in the player's
# WINDOW, whose standard output is OUT, clicking at the window's centre: the click that starts the pass
# (on the start button or on the finish picture of the pass before), then three clicks at its pause.
# Fails unless the pass paused at its "stop" frame, stepped to "play" in three clicks (the third runs
# the evening music's script), ended at the frame before the last coming back to the last "loop" frame
# (602, so the loop frames were seen up to the last), and faded the finish picture in, with no other
# line between: a frame passed over shows as clicks that found no pause, an end that came back to an
# earlier "loop" frame, or a movie that wrapped to its first frame's music instead of ending.
e2e_play_showing_pass() {
  local out=$1 window=$2 pass=$3 width height click expected actual
  read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ {print $2}' | xargs)
  e2e_click "$window" $((width / 2)) $((height / 2))
  e2e_wait_showing_line "$out" "$pass" "Source/Main:204: [SecneMovieStart]" 1 10
  # The first frame's music script, then that of "stop" (frame 180, six seconds in).
  e2e_wait_showing_line "$out" "$pass" "Source/Main:252: [fSoundPlay]" 2 30
  sleep 0.5
  for click in 1 2 3; do
    e2e_click "$window" $((width / 2)) $((height / 2))
    sleep 0.3
  done
  # Eighteen seconds more to the end; the finish picture fades in over ten ticks of 100 ms.
  e2e_wait_showing_line "$out" "$pass" "Source/MyFin:25: updateAnimation" 10 60
  expected="Source/Main:204: [SecneMovieStart]
Source/Main:252: [fSoundPlay]
Source/Main:252: [fSoundPlay]
Source/Main:164: [stageClick]STOP
Source/Main:164: [stageClick]STOP
Source/Main:164: [stageClick]STOP
Source/Main:252: [fSoundPlay]
Source/Main:268: loopF:602
Source/Main:273: myFin start
Source/MyFin:33: [myFin][start]"
  actual=$(e2e_showing_pass_lines "$out" "$pass" | grep -vxF "Source/MyFin:25: updateAnimation" || true)
  [[ "$actual" == "$expected" ]] || e2e_fail "pass $pass of the showing: its lines are
$actual
expected
$expected"
}

# e2e_stall_showing OUT PASS TEXT COUNT DELAY STALL PID: once pass PASS of the showing holds the line
# TEXT COUNT times (within a minute), waits DELAY seconds, then stops the process PID for STALL seconds
# (SIGSTOP, SIGCONT), as a machine that stops the player does. Run it in the background beside the pass.
e2e_stall_showing() {
  local out=$1 pass=$2 text=$3 count=$4 delay=$5 stall=$6 pid=$7 tries
  for ((tries = 6000; tries > 0; tries--)); do
    (($(e2e_showing_pass_lines "$out" "$pass" | grep -c -xF -- "$text") >= count)) && break
    sleep 0.01
  done
  ((tries > 0)) || e2e_fail "pass $pass of the showing: no $count lines '$text' to time a stall by"
  sleep "$delay"
  kill -STOP "$pid"
  sleep "$stall"
  kill -CONT "$pid"
}

# e2e_start_window_manager: starts openbox on the display and waits until it has taken the screen.
# Skips the test when openbox is missing.
e2e_start_window_manager() {
  command -v wmctrl >/dev/null || e2e_skip "wmctrl is not installed"
  command -v openbox >/dev/null || e2e_skip "openbox is not installed"
  openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  local tries
  for ((tries = 200; tries > 0; tries--)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.05
  done
  e2e_fail "openbox did not take the screen within 10s"
}

# e2e_watch_windows FILE: records in FILE the creation, mapping and destruction of every top-level
# window from now on (xev on the root window). It returns once xev hears: a root property it sets
# until xev reports it.
e2e_watch_windows() {
  stdbuf -oL xev -root -event substructure -event property >"$1" 2>&1 &
  E2E_PIDS+=($!)
  local tries
  for ((tries = 600; tries > 0; tries--)); do
    xprop -root -f E2E_WATCHING 8s -set E2E_WATCHING yes
    grep -q "(E2E_WATCHING)" "$1" && return 0
    sleep 0.05
  done
  e2e_fail "xev did not start watching the windows within 30s: $(head -c 2000 "$1")"
}

# e2e_cursor_image: the cursor the X server shows now, as "WIDTHxHEIGHT hot X,Y CHECKSUM".
e2e_cursor_image() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/programs/cursor_image.py"
}

# e2e_window_geometry WINDOW: prints "WIDTHxHEIGHT+X+Y" of the window, its position on the screen.
e2e_window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'
}

# e2e_wait_geometry WINDOW GEOMETRY [SECONDS]: waits until e2e_window_geometry gives GEOMETRY (or,
# when GEOMETRY has no position, its size).
e2e_wait_geometry() {
  local window=$1 wanted=$2 seconds=${3:-10} tries actual
  for ((tries = seconds * 20; tries > 0; tries--)); do
    actual=$(e2e_window_geometry "$window")
    [[ "$actual" == "$wanted" || "${actual%%+*}" == "$wanted" ]] && return 0
    sleep 0.05
  done
  e2e_fail "the window is $actual, not $wanted, after ${seconds}s"
}

# e2e_wait_like_reference WINDOW FILE REFERENCE [SECONDS]: screenshots the window into FILE until it
# matches the PNG REFERENCE: the same size, and at most one pixel in two hundred off by more than 8%
# of full scale (so the edges of shapes drawn a fraction of a pixel elsewhere, and font details that
# differ between machines, pass; content out of place does not). With
# E2E_WRITE_REFERENCES set, it writes the reference instead, from a screenshot taken after a second.
e2e_wait_like_reference() {
  local window=$1 file=$2 reference=$3 seconds=${4:-10} tries differing=""
  if [[ -n "${E2E_WRITE_REFERENCES:-}" ]]; then
    sleep 1
    e2e_screenshot "$window" "$file"
    mkdir -p "$(dirname "$reference")"
    cp "$file" "$reference"
    return 0
  fi
  [[ -f "$reference" ]] || e2e_fail "no reference $reference"
  local allowed=$(($(identify -format "%w * %h" "$reference") / 200))
  for ((tries = seconds * 4; tries > 0; tries--)); do
    e2e_screenshot "$window" "$file"
    if [[ $(identify -format "%wx%h" "$file") == $(identify -format "%wx%h" "$reference") ]]; then
      differing=$(compare -metric AE -fuzz 8% "$file" "$reference" null: 2>&1 || true)
      [[ "$differing" =~ ^[0-9]+$ ]] && ((differing <= allowed)) && return 0
    fi
    sleep 0.25
  done
  e2e_fail "$file is not like $reference after ${seconds}s (${differing:-a different size} pixels differ)"
}

# e2e_wait_line_count_above FILE TEXT COUNT [SECONDS]: waits until FILE holds the line TEXT more
# than COUNT times.
e2e_wait_line_count_above() {
  local file=$1 text=$2 count=$3 seconds=${4:-10} tries
  for ((tries = seconds * 20; tries > 0; tries--)); do
    (($(grep -c -xF -- "$text" "$file" 2>/dev/null || true) > count)) && return 0
    sleep 0.05
  done
  e2e_fail "no more than $count lines '$text' in $file within ${seconds}s"
}

# e2e_wait_managed_window NAME [SECONDS]: as e2e_wait_window, for a window that a window manager may
# have put inside its frame (not a child of the root window then).
e2e_wait_managed_window() {
  local name=$1 seconds=${2:-10} tries id
  for ((tries = seconds * 20; tries > 0; tries--)); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$name\":" | head -n 1 | awk '{print $1}')
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "no window named '$name' within ${seconds}s"
}
