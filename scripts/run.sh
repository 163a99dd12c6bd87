#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -x "$root/build/lumivale-app/lumivale-app" ]; then
  exec "$root/build/lumivale-app/lumivale-app" "$@"
fi
echo "Built the libraries, their tests and the benchmarks under build/."
echo "The editor program does not exist yet; what runs today:"
echo "  every component's tests (cd build && ctest), e.g. build/lumivale-render/render_tests"
echo "  the benchmarks under build/bench/ (json_bench, crdt_bench, text_layout_bench, pdf_bench, ...)"
