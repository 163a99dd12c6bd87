#!/usr/bin/env bash
# Builds the tree from clean in build-cost/ and prints the translation units that
# cost the most: user CPU seconds and peak memory of each compiler run.
#
#   scripts/build-cost.sh [-j N] [-n COUNT]     (N defaults to nproc, COUNT to 15)
#
# The script is also the compiler launcher of that build: CMake runs it as
# `build-cost.sh --launch LOG compiler args...`, and it appends one line per
# compilation to LOG. ccache is off there, so every unit is really compiled.
set -euo pipefail

if [ "${1:-}" = "--launch" ]; then
  log=$2
  shift 2
  source_file=""
  prev=""
  for arg in "$@"; do
    [ "$prev" = "-c" ] && source_file=$arg
    prev=$arg
  done
  usage=$(mktemp)
  status=0
  /usr/bin/time -f '%U %M' -o "$usage" -- "$@" || status=$?
  # A failing command puts a status line before the numbers.
  read -r cpu peak_kb < <(tail -n 1 "$usage")
  rm -f "$usage"
  # One short line per write: appends from parallel jobs do not interleave.
  printf '%s %s %s\n' "$cpu" "$peak_kb" "${source_file:-$*}" >>"$log"
  exit "$status"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
count=15
while getopts "j:n:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    n) count=$OPTARG ;;
    *) echo "usage: $0 [-j N] [-n COUNT]" >&2; exit 2 ;;
  esac
done

dir="$root/build-cost"
log="$dir/compile-costs.txt"
self="$root/scripts/build-cost.sh"

rm -rf "$dir"
export CCACHE_DISABLE=1
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_COMPILER_LAUNCHER=$self;--launch;$log" >/dev/null
: >"$log"
start=$(date +%s)
cmake --build "$dir" -j "$jobs" >"$dir/build-output.txt" 2>&1 || {
  tail -n 40 "$dir/build-output.txt" >&2
  exit 1
}
end=$(date +%s)

awk -v root="$root/" -v count="$count" -v wall=$((end - start)) -v jobs="$jobs" '
  { sub("^" root, "", $3); cpu += $1; n++ }
  END {
    printf "%d translation units, %.0f s of CPU, %d s wall clock at -j%s\n", n, cpu, wall, jobs
  }' "$log"
printf '%8s %8s  %s\n' "CPU s" "peak MB" "file"
sort -k1,1nr "$log" | head -n "$count" |
  awk -v root="$root/" '{ sub("^" root, "", $3); printf "%8.1f %8.0f  %s\n", $1, $2 / 1024, $3 }'
