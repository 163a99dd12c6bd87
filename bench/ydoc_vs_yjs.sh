#!/usr/bin/env bash
# Runs bench/ydoc_bench (our CRDT library) and bench/ydoc/yjs_bench.mjs (the
# real yjs) on the same workloads, one after the other on this machine, and
# prints per workload both medians, the ratio ours/yjs and whether it meets the
# target (at most half of yjs's time; RandomTyping is a watch item without
# one). Exits 1 when we are slower than yjs on a workload with a target, or when
# the two sides disagree on the bytes they wrote.
#
#   bench/ydoc_vs_yjs.sh [path/to/ydoc_bench] [repetitions]
#
# Measure a Release build (cmake -DCMAKE_BUILD_TYPE=Release -B build-rel).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="${1:-$root/build-rel/bench/ydoc_bench}"
repetitions="${2:-5}"
ours=$(mktemp)
theirs=$(mktemp)
trap 'rm -f "$ours" "$theirs"' EXIT

"$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$ours" 2>/dev/null
node "$root/bench/ydoc/yjs_bench.mjs" "$repetitions" >"$theirs"

python3 - "$ours" "$theirs" <<'PY'
import json, sys

ours, counters = {}, {}
with open(sys.argv[1]) as f:
    report = json.load(f)
for run in report['benchmarks']:
    if run.get('error_occurred'):
        sys.exit(f"{run['name']}: {run.get('error_message')}")
    if run.get('aggregate_name') != 'median':
        continue
    name = run['run_name'].removeprefix('BM_').replace('/iterations:10', '')
    ours[name] = float(run['real_time'])
    counters[name] = {k: float(v) for k, v in run.items() if k.endswith('_bytes')}

theirs, their_counters = {}, {}
with open(sys.argv[2]) as f:
    for line in f:
        name, ms, *extra = line.split()
        theirs[name] = float(ms)
        their_counters[name] = {k: float(v) for k, v in (e.split('=') for e in extra)}

status = 0
print(f"{'workload':<16}{'ours ms':>12}{'yjs ms':>12}{'ratio':>8}  verdict")
for name, mine in ours.items():
    other = theirs[name]
    ratio = mine / other
    if name.startswith('RandomTyping'):
        verdict = 'watch item, no target'
    else:
        verdict = 'met (<= 0.5)' if ratio <= 0.5 else ('above target' if ratio <= 1 else 'SLOWER')
        if ratio > 1:
            status = 1
    for key, value in counters[name].items():
        if abs(value - their_counters[name].get(key, -1)) > 0.5:
            verdict += f'; {key} differs: {value:.0f} vs {their_counters[name].get(key)}'
            status = 1
    print(f"{name:<16}{mine:>12.3f}{other:>12.3f}{ratio:>8.2f}  {verdict}")
sys.exit(status)
PY
