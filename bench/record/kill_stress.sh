#!/usr/bin/env bash
# Kills a program that keeps entries with SIGKILL at random moments, again and
# again into the same file, and checks after each kill that the file is sound
# and holds every entry whose keeping had finished.
#   bench/record/kill_stress.sh BUILD_DIR [kills]
set -euo pipefail
build=${1:-build}
kills=${2:-300}
bench="$build/bench/record/bench_record"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
db="$dir/records.sqlite"
for ((i = 1; i <= kills; i++)); do
  "$bench" --writer "$db" >"$dir/out" &
  pid=$!
  # 1 to 60 ms: the kill lands anywhere in a write, including the first open
  sleep "0.0$(printf '%02d' $((RANDOM % 60 + 1)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  written=$(tail -n 1 "$dir/out" | tr -dc '0-9')
  total=$(( ${total:-0} + ${written:-0} ))
  if ! "$bench" --check "$db" "$total"; then
    echo "kill $i: the file lost entries or is damaged"
    exit 1
  fi
done
echo "record: $kills kills while keeping entries, $total entries kept, file sound after each"
