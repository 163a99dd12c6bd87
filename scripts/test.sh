#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

# An include that points up (a component, or a layer inside one) or into a
# private folder it cannot see fails before anything is built.
python3 "$root/scripts/check-layers.py"
"$root/scripts/install-deps.sh"
# Every C++ file of the tree is formatted as .clang-format says.
(cd "$root" && git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format --dry-run --Werror)
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

# The libFuzzer targets are built by clang in a tree of their own and replay
# their committed corpora (plus a short random run) under ctest. Assertions
# stay on so that fuzzing checks the CRDT's internal invariants too.
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DLUMIVALE_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs"
(cd "$root/build-fuzz" && ctest --output-on-failure -j "$jobs")
