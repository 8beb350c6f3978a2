#!/usr/bin/env bash
# The shared history's figures on a PostgreSQL server of the bench's own:
#   shared.sh BUILD [N] [ENTRIES]
# three writers of N entries each (1,000), and the history's opening on
# ENTRIES server entries (100,000).
set -euo pipefail
build=${1:-build}
n=${2:-1000}
entries=${3:-100000}
here=$(cd "$(dirname "$0")/../.." && pwd)
dir=/tmp/torvan-bench-pg-$$
work=$(mktemp -d)
trap 'bash "$here/tests/support/postgres-server" stop "$dir"; rm -rf "$dir" "$work"' EXIT
bash "$here/tests/support/postgres-server" start "$dir"
server=$(cat "$dir/conninfo")
psql "$server" -qc "CREATE DATABASE writers" -c "CREATE DATABASE opening"
"$build/bench/record/bench_shared" --writers "$server dbname=writers" "$work/records.sqlite" "$n"
"$build/bench/record/bench_shared" --open "$server dbname=opening" "$entries"
