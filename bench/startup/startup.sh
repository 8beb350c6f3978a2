#!/usr/bin/env bash
# exec -> ready of the program under Xvfb beside a bare gtkmm window's
# exec -> first idle; ready is seen by the window title the start-up step sets.
#   bench/startup/startup.sh BUILD_DIR [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-15}

measure() {  # $1 = command, $2 = title that means ready
  local start end
  start=$(date +%s%N)
  "$1" >/dev/null 2>&1 &
  local pid=$!
  local deadline=$(( start + 20000000000 ))
  until xdotool search --name "$2" >/dev/null 2>&1; do
    sleep 0.002
    if [ "$(date +%s%N)" -gt "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "not ready: $1" >&2; kill "$pid" 2>/dev/null; return 1
    fi
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

app=$(realpath "$build/app/torvan")
bare=$(realpath "$build/bench/startup/bench_bare_window")
t=$(for _ in $(seq "$runs"); do measure "$app" "TORVAN V1.0.0.0"; done | median)
b=$(for _ in $(seq "$runs"); do measure "$bare" "BARE READY"; done | median)
echo "exec -> ready, median of $runs: torvan ${t} ms, bare gtkmm window ${b} ms"
