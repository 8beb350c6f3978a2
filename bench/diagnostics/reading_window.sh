#!/usr/bin/env bash
# The real program reading blink codes with its engine window open: torvan
# from the build tree against torvan-bikesim on a pty (codes 8787 and 8788,
# every reply 16 ms late), driven by clicks like a user. Measures, over 45 s
# of decoding, the program's CPU (all its threads, from the scheduler's own
# accounting) and the reader's tick intervals (the times the simulator got
# each input query). Runs: an idle machine (three times); both cores kept
# busy by spinning processes; an accessibility client (AT-SPI, as a screen
# reader has it) listening to every event of the program.
#
#   bench/diagnostics/reading_window.sh BUILD_DIR   (under a display, e.g. xvfb-run)
#
# Needs xdotool; the accessibility run also needs libatk-adaptor,
# python3-pyatspi, at-spi2-core and dbus (make bench installs them).
set -uo pipefail
a11yOnly=false
if [ "${1:-}" = --a11y-only ]; then  # inside the session bus the accessibility run needs
    a11yOnly=true
    shift
fi
build=$(realpath "${1:-build}")
command -v xdotool >/dev/null || { echo "reading_window needs xdotool"; exit 0; }
. "$(dirname "$0")/bench_program.sh"

user_sys() {  # user and system CPU time of process $1, in clock ticks
    awk '{ print $14, $15 }' /proc/"$1"/stat
}

cpu_ns() {  # CPU time of every thread of process $1, in ns
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        read -r run _ <"$t" && total=$((total + run))
    done
    echo "$total"
}

one_run() {  # mode: idle | busy | a11y
    local mode=$1 dir
    dir=$(mktemp -d "${TMPDIR:-/tmp}/torvan-bench-XXXXXX")
    local sim program engine
    bench_setup "$dir" "8787 8788" --delay 16 --query-log "$dir/queries"

    local listener="" spinners=()
    if [ "$mode" = a11y ]; then
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
        sleep 1
        /usr/bin/python3 - <<'PY' >/dev/null 2>&1 &
import pyatspi
def seen(event):
    event.source and event.source.name  # what a screen reader asks of each event
pyatspi.Registry.registerEventListener(seen, "object", "window", "focus")
pyatspi.Registry.start()
PY
        listener=$!
        sleep 1
    fi
    local modules=""
    [ "$mode" = a11y ] && modules="gail:atk-bridge"
    bench_open_engine "$dir" "$modules"
    xdotool mousemove --window "$engine" 620 25 click 1
    sleep 2
    printf i >&7  # the rider switches the ignition on when asked to start the engine
    sleep 8       # ignition waits, the 5 s wake hold; decoding has begun
    if [ "$mode" = busy ]; then
        for _ in $(seq "$(nproc)"); do (while :; do :; done) & spinners+=($!); done
    fi
    local c0 w0 c1 w1 us0 us1
    us0=$(user_sys "$program")
    c0=$(cpu_ns "$program")
    w0=$(date +%s%N)
    sleep 45
    c1=$(cpu_ns "$program")
    w1=$(date +%s%N)
    us1=$(user_sys "$program")
    for s in "${spinners[@]}"; do kill "$s"; done
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    [ -n "$listener" ] && kill "$listener" 2>/dev/null
    [ "$mode" = a11y ] && pkill -f at-spi-bus-launcher 2>/dev/null
    exec 7>&-
    kill "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
    # The reader's ticks: the queries after the wake hold (the longest pause
    # in the queries), while the measurement ran.
    local figures
    figures=$(awk -v span_ms=$(((w1 - w0) / 1000000)) '
        { t[NR] = $1 }
        END {
            best = 0; from = 1
            for (i = 2; i <= NR; i++) if (t[i] - t[i-1] > best) { best = t[i] - t[i-1]; from = i }
            start = t[from] + 2000; stop = start + span_ms  # 2 s into the decoding, for the measured span
            for (i = from + 1; i <= NR; i++) if (t[i-1] >= start && t[i] <= stop) print t[i] - t[i-1]
        }' "$dir/queries" | sort -n | awk '
        { d[NR] = $1; if ($1 > 75) late++ }
        END {
            if (NR == 0) { print "no ticks"; exit }
            p99 = int(NR * 0.99) + 1; if (p99 > NR) p99 = NR
            printf "ticks %d, interval p50 %d ms, p99 %d ms, max %d ms, %d late", NR, d[int(NR / 2) + 1], d[p99], d[NR], late
        }')
    local hz user system
    hz=$(getconf CLK_TCK)
    read -r u0 s0 <<<"$us0"
    read -r u1 s1 <<<"$us1"
    user=$(echo "scale=4; 100 * ($u1 - $u0) / $hz * 1000000000 / ($w1 - $w0)" | bc)
    system=$(echo "scale=4; 100 * ($s1 - $s0) / $hz * 1000000000 / ($w1 - $w0)" | bc)
    printf '%-6s program CPU %.2f %% of a core (user %.2f, system %.2f); %s\n' "$mode" \
        "$(echo "scale=4; 100 * ($c1 - $c0) / ($w1 - $w0)" | bc)" "$user" "$system" "$figures"
    rm -rf "$dir"
}

if $a11yOnly; then
    one_run a11y
    exit 0
fi
echo "the real program reading with its engine window, replies 16 ms late, 45 s of decoding"
echo "(the VM's cost of a system call varies from run to run: idle runs three times)"
one_run idle
one_run idle
one_run idle
one_run busy
if [ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null &&
    [ -e /usr/lib/x86_64-linux-gnu/gtk-2.0/modules/libatk-bridge.so ] && command -v dbus-run-session >/dev/null; then
    dbus-run-session -- "$0" --a11y-only "$build" 2>/dev/null
else
    echo "a11y   skipped: needs libatk-adaptor, python3-pyatspi, at-spi2-core and dbus"
fi
