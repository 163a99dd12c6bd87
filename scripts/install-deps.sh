#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Safe to run again: apt-get skips what is already there.
# With --bench it also installs the peers the PDF benchmark runs beside us
# (LibreOffice, and pptxgenjs pinned in bench/pptx/package-lock.json); CI
# runs it without.
set -euo pipefail

bench=false
for arg in "$@"; do
  case "$arg" in
    --bench) bench=true ;;
    *) echo "install-deps.sh: unknown argument $arg (only --bench)" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential g++ cmake ninja-build ccache pkg-config python3
  # scripts/test.sh checks the formatting of every source.
  clang-format
  # scripts/build-cost.sh measures each compilation with /usr/bin/time.
  time
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev libfmt-dev libpolyclipping-dev libzip-dev
  # Text engine and rendering.
  libfreetype-dev libharfbuzz-dev libfontconfig-dev libicu-dev libcairo2-dev
  # Deflate for PDF streams.
  zlib1g-dev
  # Test-only: PDF files are checked with qpdf and rendered with poppler and MuPDF.
  qpdf poppler-utils mupdf-tools
  # Image codecs; pngcheck checks the PNGs the tests write, and Pillow made the
  # committed decoder fixtures (platform/image/tests/fixtures/make_fixtures.py).
  libpng-dev libjpeg62-turbo-dev libwebp-dev libgif-dev libtiff-dev libstb-dev pngcheck python3-pil
  # Test-only: the Unicode segmentation conformance files the text editor is checked against.
  unicode-data
  # Test-only: the editor's image size reader is checked against ImageMagick's identify.
  imagemagick
  # Built-in families and the fonts tests see; fonttools makes the fixture fonts.
  fonts-inter fonts-inter-variable fonts-sora fonts-jetbrains-mono
  fonts-dejavu-core fonts-liberation2 fonts-noto-color-emoji
  # python3-munkres satisfies fonttools without scipy, whose pythran wants the
  # Boost 1.74 headers that libboost1.81-dev replaces.
  python3-munkres python3-fonttools
  # libFuzzer targets: clang 16 implements what libstdc++'s <expected> needs.
  clang-16 libclang-rt-16-dev
  # The sync link's WebSocket: Boost.Beast over Asio.
  libboost1.81-dev
  # The video export hands its frames to ffmpeg (libx264 for H.264); ffprobe checks the result.
  ffmpeg
  # Benchmark-only comparison parsers.
  nlohmann-json3-dev rapidjson-dev libsimdjson-dev
  # Benchmark-only: bench/render_vs_mutool.sh times mutool (mupdf-tools, above) with hyperfine.
  hyperfine
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- platform/ydoc: Node.js packages for the CRDT golden fixtures (test-only) ---
# yjs, lib0 and y-protocols, pinned in platform/ydoc/tests/node/package-lock.json,
# regenerate the fixtures of platform/ydoc (node make-fixtures.mjs). They are never
# linked into the program. Debian's nodejs and npm serve where node is missing;
# npm ci runs again only when the lockfile changed since the last install.
ydoc_node_dir="$(cd "$(dirname "$0")/.." && pwd)/platform/ydoc/tests/node"
if ! command -v node >/dev/null 2>&1; then
  ydoc_sudo=()
  [ "$(id -u)" -ne 0 ] && ydoc_sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${ydoc_sudo[@]}" apt-get update -qq
  "${ydoc_sudo[@]}" apt-get install -y -qq --no-install-recommends nodejs npm
fi
ydoc_stamp="$ydoc_node_dir/node_modules/.installed-package-lock.json"
if ! cmp -s "$ydoc_node_dir/package-lock.json" "$ydoc_stamp"; then
  (cd "$ydoc_node_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  cp "$ydoc_node_dir/package-lock.json" "$ydoc_stamp"
fi
# --- end platform/ydoc ---

# --- bench/pdf_vs_libreoffice.sh: peers installed only with --bench ---
if [ "$bench" = true ]; then
  bench_packages=(libreoffice-impress-nogui hyperfine time)
  bench_missing=()
  for p in "${bench_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || bench_missing+=("$p")
  done
  if [ ${#bench_missing[@]} -gt 0 ]; then
    bench_sudo=()
    [ "$(id -u)" -ne 0 ] && bench_sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${bench_sudo[@]}" apt-get update -qq
    "${bench_sudo[@]}" apt-get install -y -qq --no-install-recommends "${bench_missing[@]}"
  fi
  pptx_dir="$(cd "$(dirname "$0")/.." && pwd)/bench/pptx"
  pptx_stamp="$pptx_dir/node_modules/.installed-package-lock.json"
  if ! cmp -s "$pptx_dir/package-lock.json" "$pptx_stamp"; then
    (cd "$pptx_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
    cp "$pptx_dir/package-lock.json" "$pptx_stamp"
  fi
fi
# --- end bench ---
