#!/usr/bin/env bash
# Draws the renderer's golden images again (lumivale-render/tests/fixtures/goldens)
# after a deliberate change to what the renderer draws. Review the new PNGs by
# eye before committing them; never regenerate to make a failing test pass
# without knowing why it failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target render_tests
LUMIVALE_REGENERATE_GOLDENS=1 "$build/lumivale-render/render_tests" --gtest_filter='RenderGolden.*'
git -C "$root" status --short -- lumivale-render/tests/fixtures/goldens
