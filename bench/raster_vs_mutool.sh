#!/usr/bin/env bash
# The CPU raster engine against MuPDF on the same 100-slide deck: raster_bench
# renders the slides in turn at 1x and 2x (median time a slide), and `mutool
# draw` renders the deck's PDF (written by our PDF export) at 72 and 144 dpi to
# PAM on /dev/null, timed with hyperfine; its time a page is the whole run over
# 100. Both sides count CPU time. Prints both figures and the ratio per scale
# (the goal is at most 0.25).
#
#   bench/raster_vs_mutool.sh [path/to/raster_bench]
# CPU=N runs both on that core alone (taskset), for a loaded machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="${1:-$root/build/bench/raster_bench}"
for tool in mutool hyperfine; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh" >&2; exit 1; }
done
pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-pdf="$work/deck.pdf"

ours=$("${pin[@]}" "$bench" --benchmark_filter='^RasterDeck/' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | awk -F, '/_median/ {print $4}' |
  paste -sd' ')

draw="mutool draw -q -c rgba -F pam -o /dev/null"
"${pin[@]}" hyperfine --style none --warmup 1 --runs 5 --export-json "$work/mutool.json" \
  "$draw -r 72 $work/deck.pdf" "$draw -r 144 $work/deck.pdf" >/dev/null

python3 - "$work/mutool.json" $ours <<'PY'
import json, sys
# CPU time on both sides (user + system for mutool, Google Benchmark's CPU
# time for ours), so that other work on the machine does not skew the ratio.
results = json.load(open(sys.argv[1]))["results"]
for (scale, dpi), run, ours in zip(((1, 72), (2, 144)), results, map(float, sys.argv[2:])):
    page = (run["user"] + run["system"]) * 1000 / 100
    print(f"{scale}x: raster_slide_image {ours:.2f} ms a slide (CPU, median); "
          f"mutool draw -r {dpi} {page:.2f} ms a page (CPU); ratio {ours / page:.3f} (goal: at most 0.25)")
PY
