#!/usr/bin/env bash
# Runs BM_SeedAndRead500 of bench/crdt_bench (a 500-slide deck written into a
# new shared document and read back whole) beside bench/crdt/yjs_deck_bench.mjs
# (the same work in the real yjs), one after the other on this machine, and
# prints both medians and the ratio ours/yjs. Exits 1 when ours is slower.
#
#   bench/crdt_vs_yjs.sh [path/to/crdt_bench] [repetitions]
#
# Measure a Release build (cmake -DCMAKE_BUILD_TYPE=Release -B build-rel); the
# default is build-rel's program, else build's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
default="$root/build-rel/bench/crdt_bench"
[[ -x "$default" ]] || default="$root/build/bench/crdt_bench"
bench="${1:-$default}"
repetitions="${2:-5}"

ours=$("$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | awk -F, '/SeedAndRead500_median/ {print $3}')
theirs=$(node "$root/bench/crdt/yjs_deck_bench.mjs" "$repetitions" | awk '/^SeedAndRead500/ {print $2}')

python3 - "$ours" "$theirs" <<'PY'
import sys
ours, theirs = float(sys.argv[1]), float(sys.argv[2])
ratio = ours / theirs
print(f"SeedAndRead500 median: ours {ours:.3f} ms, yjs {theirs:.3f} ms, ratio {ratio:.2f}"
      + ("" if ratio <= 1 else "  SLOWER"))
sys.exit(0 if ratio <= 1 else 1)
PY
