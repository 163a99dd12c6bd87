#!/usr/bin/env bash
# Builds the tree from clean in build-cost/ and prints the translation units that
# cost the most: user CPU seconds and peak memory of each compiler run.
#
#   scripts/build-cost.sh [-j N] [-n COUNT] [-r RUNS]
#
# N defaults to nproc, COUNT to 15. With RUNS above 1, the 2*COUNT costliest
# units are compiled RUNS-1 more times after the build and each keeps its least
# CPU time: on a shared machine one run of the same unit can vary by half.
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
runs=1
while getopts "j:n:r:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    n) count=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) echo "usage: $0 [-j N] [-n COUNT] [-r RUNS]" >&2; exit 2 ;;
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
table=$log
if [ "$runs" -gt 1 ]; then
  table="$dir/compile-costs-least.txt"
  python3 - "$dir" "$log" "$table" "$runs" "$((2 * count))" "$jobs" <<'EOF'
import concurrent.futures, json, os, subprocess, sys

build, log, out, runs, top, jobs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
rows = [line.split(maxsplit=2) for line in open(log)]
costs = {f: (float(c), int(m)) for c, m, f in ((r[0], r[1], r[2].strip()) for r in rows)}
commands = {e["file"]: e for e in json.load(open(os.path.join(build, "compile_commands.json")))}

def remeasure(file):
    cpu, peak = costs[file]
    entry = commands.get(file)
    for _ in range(runs - 1 if entry else 0):
        done = subprocess.run(["/usr/bin/time", "-f", "%U %M", "sh", "-c", entry["command"]],
                              cwd=entry["directory"], capture_output=True, text=True)
        if done.returncode != 0:
            break
        u, m = done.stderr.split()[-2:]
        cpu, peak = min(cpu, float(u)), max(peak, int(m))
    return file, cpu, peak

worst = sorted(costs, key=lambda f: -costs[f][0])[:top]
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for file, cpu, peak in pool.map(remeasure, worst):
        costs[file] = (cpu, peak)
with open(out, "w") as f:
    for file, (cpu, peak) in costs.items():
        f.write(f"{cpu:.2f} {peak} {file}\n")
EOF
  echo "least of $runs runs for the $((2 * count)) costliest units"
fi
printf '%8s %8s  %s\n' "CPU s" "peak MB" "file"
sort -k1,1nr "$table" | head -n "$count" |
  awk -v root="$root/" '{ sub("^" root, "", $3); printf "%8.1f %8.0f  %s\n", $1, $2 / 1024, $3 }'
