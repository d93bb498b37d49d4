# Helpers of the player's end-to-end scripts, sourced after support.sh.

# player_expect_restart_music_and_exit OUT AUDIO MINIMUM_BYTES: after the click that ends a showing,
# checks that the movie started again, that the disk audio file AUDIO holds at least MINIMUM_BYTES
# non-zero bytes in its first 100,000, and that SIGTERM ends the player with status 0.
player_expect_restart_music_and_exit() {
  local out=$1 audio=$2 minimum=$3
  [[ $(grep -c "SecneMovieStart" "$out") == 2 ]] || e2e_fail "the restart did not start the movie again"
  [[ -s "$audio" ]] || e2e_fail "no audio was written"
  [[ $(tr -d '\000' <"$audio" | head -c 100000 | wc -c) -ge "$minimum" ]] || e2e_fail "the music is silent"
  kill -TERM "$E2E_PID"
  e2e_wait_exit "$E2E_PID"
  [[ "$E2E_STATUS" == 0 ]] || e2e_fail "SIGTERM ended the player with status $E2E_STATUS"
}
