#!/usr/bin/env bash
# The real program reading 1223/2341 with its engine window, driven by clicks
# like a user, against torvan-bikesim on a pty whose line is poor: replies
# late, replies with the diagnosis input flipped, pauses in the replies. Each
# reading's result is read back from `torvan --history` (its fixed outcome
# key and its codes) and counted: right, a failure line (unclear,
# interrupted, silent, timeout), or WRONG (other codes).
#
#   bench/diagnostics/glitch_window.sh BUILD_DIR [READINGS]   (under a display, e.g. xvfb-run)
set -uo pipefail
build=$(realpath "${1:-build}")
readings=${2:-3}
command -v xdotool >/dev/null || { echo "glitch_window needs xdotool"; exit 0; }
. "$(dirname "$0")/bench_program.sh"

# One program run of `readings` readings with the simulator options given.
one_condition() {
    local label=$1
    shift
    local dir
    dir=$(mktemp -d "${TMPDIR:-/tmp}/torvan-glitch-XXXXXX")
    local sim program engine
    bench_setup "$dir" "1223 2341" "$@"
    bench_open_engine "$dir"
    for _ in $(seq "$readings"); do
        xdotool mousemove --window "$engine" 620 25 click 1
        sleep 3
        printf i >&7  # ignition on (the engine started) when asked
        sleep 42      # waits, the wake hold and the two codes
        printf i >&7  # ignition off again
        sleep 2
    done
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    exec 7>&-
    kill "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
    # The history: "id at bike procedure result kind outcome", newest first.
    XDG_CONFIG_HOME="$dir/xdg/config" XDG_DATA_HOME="$dir/xdg/data" "$dir/app/torvan" --history 2>/dev/null | awk -F'\t' -v label="$label" '
        NR > 1 && $6 == "engine reading" {
            n++
            if ($7 == "completed" && $5 == "1223, 2341") right++
            else if ($7 == "completed") { wrong++; printf "  WRONG: %s\n", $5 }
            else failed[$7]++
        }
        END {
            printf "%-34s %d readings: %d right", label, n, right
            for (k in failed) printf ", %d %s", failed[k], k
            printf ", %d WRONG\n", wrong
        }'
    rm -rf "$dir"
}

echo "the real program reading 1223/2341 against a poor line, $readings readings each:"
one_condition "clean, replies 5 ms late" --delay 5
one_condition "clean, replies 95 ms late" --delay 95
one_condition "clean, replies 120 ms late" --delay 120
one_condition "1 % of replies flipped" --delay 16 --flip 1 --seed 7
one_condition "1 % of replies flipped (another seed)" --delay 16 --flip 1 --seed 11
one_condition "a 0.35 s pause every 6 s" --delay 16 --pause 350/6000
one_condition "a 0.9 s pause every 9 s" --delay 16 --pause 900/9000
