#!/usr/bin/env bash
# The video reader's figures on a phone-like clip the clip maker films:
#   video.sh BUILD [SECONDS]
# a SECONDS-long (60) 1080p30 H.264 clip of codes 1223 and 2341, hand-held,
# with auto-exposure and a second light; decoding alone (the limit) against
# the whole reading, three runs each.
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip=$work/phone.mp4
"$build/tools/clipmaker/torvan-clipmaker" --codes 1223,2341 --first-flash 4 --seconds "$seconds" --size 1920x1080 \
    --fps 30 --lamp-size 28 --hand-held --exposure --steady-light --noise 3 "$clip"
echo "== video reader: ${seconds} s of 1080p30 H.264"
for _ in 1 2 3; do
    "$build/bench/video/bench_video" --decode "$clip"
    "$build/bench/video/bench_video" --read "$clip"
done
