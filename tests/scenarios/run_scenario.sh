#!/usr/bin/env bash
# run_scenario.sh <lorvane-host> <script> <work prefix>: runs the script on a fresh demo database.
set -u
host="$1"
script="$2"
work="$3"
mkdir -p "$(dirname "$work")"
db="$work.db"
rm -f "$db" "$db-wal" "$db-shm"
"$host" --db "$db" --demo --fresh --script "$script" --transcript "$work.transcript"
status=$?
if [[ $status -ne 0 ]]; then
  echo "lorvane-host exited with $status"
  exit 1
fi
expected="${script%.script}.expected"
if [[ -f "$expected" ]] && ! diff -u "$expected" "$work.transcript"; then
  exit 1
fi
exit 0
