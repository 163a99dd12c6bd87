#!/usr/bin/env bash
# The PDF size of a text-heavy 100-slide deck three ways: our export with
# embedded subset fonts, our export with Type3 fonts, and LibreOffice's PDF
# of the same deck as an OpenDocument drawing (a page per slide, the same
# fonts, sizes and places; LibreOffice embeds subsets too). Run after building: bench/pdf_fonts_vs_libreoffice.sh [build]
set -euo pipefail
build="${1:-build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
LUMIVALE_PDF_BENCH_OUT="$out" "$build/bench/pdf_fonts_bench" --benchmark_min_time=0.01 >/dev/null
soffice --headless --convert-to pdf --outdir "$out" "$out/deck.fodg" >/dev/null 2>&1
for file in embedded type3 deck; do
  printf '%-9s %9d bytes  %s\n' "$file" "$(stat -c %s "$out/$file.pdf")" "$(pdffonts "$out/$file.pdf" | tail -n +3 | awk '{print $2" "$3}' | sort | uniq -c | tr '\n' ';')"
done
