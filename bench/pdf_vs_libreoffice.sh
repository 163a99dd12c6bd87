#!/usr/bin/env bash
# Exports the 100-slide benchmark deck (bench/deck_100.hpp) to PDF with
# lumivale-app and its PowerPoint twin with LibreOffice, side by side under
# hyperfine, then prints both wall times, their ratio, the peak memory of
# each (/usr/bin/time -f %M) and pdf_bench's milliseconds per slide of
# write_pdf_document. Needs a built tree (build/, or $BUILD) and the peers of
# scripts/install-deps.sh --bench.
#
#   bench/pdf_vs_libreoffice.sh            # RUNS=5 timed runs each
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
runs=${RUNS:-5}
app="$build/lumivale-app/lumivale-app"
for tool in "$app" "$build/bench/pdf_bench_deck" "$build/bench/pdf_bench"; do
  [ -x "$tool" ] || { echo "missing $tool: build the tree first" >&2; exit 1; }
done
for tool in soffice hyperfine node /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh --bench" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/pdf_bench_deck" "$work" >/dev/null
node "$root/bench/pptx/make_pptx.mjs" "$work/bench-100.json" "$work/bench-100.pptx" >/dev/null

ours=("$app" --export-pdf "$work/ours.pdf" --open "$work/bench-100.deck")
# Its own profile, made by an untimed first run.
theirs=(soffice "-env:UserInstallation=file://$work/lo-profile" --headless --convert-to pdf --outdir "$work/lo"
        "$work/bench-100.pptx")
"${theirs[@]}" >/dev/null 2>&1
quote() { printf '%q ' "$@"; }
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n lumivale "$(quote "${ours[@]}")" -n libreoffice "$(quote "${theirs[@]}")"

/usr/bin/time -f %M -o "$work/ours.kb" "${ours[@]}" 2>/dev/null
/usr/bin/time -f %M -o "$work/theirs.kb" "${theirs[@]}" >/dev/null 2>&1
"$build/bench/pdf_bench" --benchmark_filter=WritePdfDocument --benchmark_format=json \
  --benchmark_out="$work/pdf_bench.json" >/dev/null

python3 - "$work" <<'PY'
import json, sys, pathlib
work = pathlib.Path(sys.argv[1])
times = {r["command"]: r for r in json.loads((work / "times.json").read_text())["results"]}
ours, theirs = times["lumivale"]["mean"], times["libreoffice"]["mean"]
ours_mb = int((work / "ours.kb").read_text().split()[-1]) / 1024
theirs_mb = int((work / "theirs.kb").read_text().split()[-1]) / 1024
bench = [b for b in json.loads((work / "pdf_bench.json").read_text())["benchmarks"] if b["name"].startswith("WritePdfDocument")][0]
print(f"lumivale-app --export-pdf : {ours:.3f} s (± {times['lumivale']['stddev']:.3f}), peak {ours_mb:.0f} MB")
print(f"soffice --convert-to pdf  : {theirs:.3f} s (± {times['libreoffice']['stddev']:.3f}), peak {theirs_mb:.0f} MB")
print(f"ratio (ours / LibreOffice): {ours / theirs:.3f}   goal: at most 0.10, under 200 MB")
# On a busy machine wall times stretch; the processor time tells it apart.
cpu = {k: r["user"] + r["system"] for k, r in times.items()}
print(f"processor time (user+sys) : {cpu['lumivale']:.3f} s vs {cpu['libreoffice']:.3f} s, "
      f"ratio {cpu['lumivale'] / cpu['libreoffice']:.3f}")
print(f"write_pdf_document        : {bench['ms_per_slide']:.2f} ms per slide ({bench['real_time']:.0f} ms for 100)")
PY
