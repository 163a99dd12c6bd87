#!/usr/bin/env bash
# Our slide rendering against MuPDF's on the same drawing: the benchmark slide
# rendered at 1x by slide_render_bench (median), and `mutool draw` at 72 dpi on
# that slide written as a 1-page and a 31-page PDF by Cairo's PDF surface,
# timed with hyperfine; (t31 - t1) / 30 is MuPDF's time a page without its
# start-up. Both sides count CPU time. Prints both figures and the ratio (the
# goal is at most 0.25).
#
#   bench/render_vs_mutool.sh [path/to/slide_render_bench]
# CPU=N runs both on that core alone (taskset), for a loaded machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="${1:-$root/build/bench/slide_render_bench}"
for tool in mutool hyperfine; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh" >&2; exit 1; }
done
pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-pdf="$work/1.pdf" --pages=1
"$bench" --write-pdf="$work/31.pdf" --pages=31

ours=$("${pin[@]}" "$bench" --benchmark_filter='^RenderSlide/1/' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | awk -F, '/_median/ {print $4}')

draw="mutool draw -q -r 72 -c rgb -F pnm -o /dev/null"
"${pin[@]}" hyperfine --style none --warmup 3 --runs 20 --export-json "$work/mutool.json" \
  "$draw $work/1.pdf" "$draw $work/31.pdf" >/dev/null

python3 - "$work/mutool.json" "$ours" <<'PY'
import json, sys
# CPU time on both sides (user + system for mutool, Google Benchmark's CPU
# time for ours), so that other work on the machine does not skew the ratio.
results = json.load(open(sys.argv[1]))["results"]
t1, t31 = ((r["user"] + r["system"]) * 1000 for r in results)
page = (t31 - t1) / 30
ours = float(sys.argv[2])
print(f"mutool draw (CPU): 1 page {t1:.1f} ms, 31 pages {t31:.1f} ms, {page:.2f} ms a page")
print(f"render_slide_offscreen at 1x (CPU, median): {ours:.2f} ms")
print(f"ratio: {ours / page:.3f} (goal: at most 0.25)")
PY
