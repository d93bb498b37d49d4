# Helpers of the player's end-to-end scripts, sourced after support.sh.

# player_wait_exit PID [SECONDS]: waits for the process to end and sets `status` to its exit status.
# It runs in the calling shell: a command substitution's subshell cannot collect the player's status.
player_wait_exit() {
  local tries
  for ((tries = ${2:-10} * 20; tries > 0; tries--)); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  status=0
  wait "$1" || status=$?
}
