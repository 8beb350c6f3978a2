# Shared by the window benchmarks: a private copy of the program from the
# build tree, set up for a 4-valve engine model on a smart adapter at
# DIR/ttyUSB0 without the question before clearing, and torvan-bikesim
# blinking the given codes there, its keys fed from DIR/keys (file
# descriptor 7). Sourced, not run.
#
#   bench_setup DIR "CODES" [SIMULATOR OPTIONS...]   sets $sim to the simulator's pid
#   bench_open_engine DIR                            starts torvan, opens the engine window;
#                                                    sets $program and $engine
bench_setup() {
    local dir=$1 codes=$2
    shift 2
    cp -r "$build/app" "$dir/app"
    local model
    model=$(awk -F= '/^\[[0-9]+\]/ { if (named) n++; named = 0 } /^Name=/ { if ($2 != "") named = 1 }
                     /^Valve=4/ && named { print n; exit }' "$dir/app/config/TORVAN_MODELS.ini")
    printf '[MAIN]\nMODEL=%s\nLANGUAGE=0\n[COM]\nPORT=%s\n[SYSTEM]\nCONFIRM_CLEAR=0\n' "${model:-0}" \
        "$dir/ttyUSB0" >"$dir/app/config/TORVAN.ini"
    echo "0 codes $codes" >"$dir/script"
    mkfifo "$dir/keys"
    "$build/simulator/torvan-bikesim" --quiet --script "$dir/script" "$@" "$dir/ttyUSB0" <"$dir/keys" \
        >/dev/null 2>&1 &
    sim=$!
    exec 7>"$dir/keys"
    for _ in $(seq 50); do [ -e "$dir/ttyUSB0" ] && break; sleep 0.1; done
}

bench_open_engine() {
    local dir=$1 modules=${2:-}
    env GTK_MODULES="$modules" XDG_CONFIG_HOME="$dir/xdg/config" XDG_DATA_HOME="$dir/xdg/data" \
        "$dir/app/torvan" --devices "$dir" >/dev/null 2>&1 &
    program=$!
    local main
    main=$(xdotool search --sync --onlyvisible --name '^TORVAN' | head -1)
    sleep 1.5
    xdotool mousemove --window "$main" 392 366 click 1
    engine=$(xdotool search --sync --onlyvisible --name 'Motronic \(ECU\)' | head -1)
    sleep 1
}
