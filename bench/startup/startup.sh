#!/usr/bin/env bash
# The program's start-up beside a bare gtkmm window (bench_startup says how).
#   bench/startup/startup.sh BUILD_DIR [runs]      (under a display, e.g. xvfb-run)
set -euo pipefail
build=${1:-build}
runs=${2:-15}
"$build/bench/startup/bench_startup" "$(realpath "$build/app/torvan")" \
    "$(realpath "$build/bench/startup/bench_bare_window")" "$runs"
