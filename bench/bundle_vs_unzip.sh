#!/usr/bin/env bash
# Opens the generated 500-slide bundle with our reader and inflates the same
# file with `unzip -p`, side by side, and prints both medians and the ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="${1:-$root/build/bench/bundle_bench}"
file=$(mktemp -u --suffix=.deck)
export LUMIVALE_BENCH_BUNDLE="$file"
trap 'rm -f "$file"' EXIT
ours=$("$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null \
  | awk -F, '/_median/ {print $4}')
unzip_ms=$(python3 - "$file" <<'PY'
import statistics, subprocess, sys, time
times = []
for _ in range(5):
    start = time.perf_counter()
    subprocess.run(["unzip", "-p", sys.argv[1]], stdout=subprocess.DEVNULL, check=True)
    times.append((time.perf_counter() - start) * 1000)
print(f"{statistics.median(times):.3f}")
PY
)
echo "open_bundle median: ${ours} ms; unzip -p median: ${unzip_ms} ms"
python3 -c "print(f'ratio: {float(\"$ours\") / float(\"$unzip_ms\"):.2f}')"
