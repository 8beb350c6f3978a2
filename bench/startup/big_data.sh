#!/usr/bin/env bash
# A copy of the program whose catalogue holds a 50 MB model name and whose
# French translation holds a 5 MB text: exec -> ready and the peak memory,
# beside the same copy with the shipped files.
#   bench/startup/big_data.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ready_ms_and_peak_kb() {  # $1 = program; prints "ms kb"
  local start end pid
  start=$(date +%s%N)
  "$1" >/dev/null 2>&1 &
  pid=$!
  local deadline=$(( start + 60000000000 ))
  until xdotool search --name "TORVAN V" >/dev/null 2>&1; do
    sleep 0.005
    if [ "$(date +%s%N)" -gt "$deadline" ]; then echo "not ready" >&2; kill "$pid"; return 1; fi
  done
  end=$(date +%s%N)
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $peak"
}

for variant in shipped big; do
  cp -r "$build/app" "$work/$variant"
  rm -f "$work/$variant/config/TORVAN.ini"
  printf '[MAIN]\nLANGUAGE=2\n' > "$work/$variant/config/TORVAN.ini"
done
python3 - "$work/big" <<'PY'
import sys
root = sys.argv[1]
with open(root + "/config/TORVAN_MODELS.ini", "a") as f:
    f.write("\n[49]\nName=" + "N" * 50_000_000 + "\nValve=4\n")
with open(root + "/languages/TORVAN.fr.po", "a") as f:
    f.write('\n#: unitmain.k_tab1\nmsgid "Wähle Dein Modell"\nmsgstr "' + "T" * 5_000_000 + '"\n')
PY
read -r ms_shipped kb_shipped < <(ready_ms_and_peak_kb "$work/shipped/torvan")
read -r ms_big kb_big < <(ready_ms_and_peak_kb "$work/big/torvan")
echo "huge data files: exec -> ready ${ms_big} ms (shipped files ${ms_shipped} ms)," \
     "peak memory $(( kb_big / 1024 )) MB (shipped files $(( kb_shipped / 1024 )) MB)"
