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
echo "  build/platform/json/json_tests, build/lumivale-core/core_tests (or: cd build && ctest)"
echo "  build/bench/json_bench"
