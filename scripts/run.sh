#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the program with the
# given arguments. Without arguments it exports the built-in demo deck to
# lumivale-demo.pdf in the current folder and prints that file's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
app="$root/build/lumivale-app/lumivale-app"
if [ $# -eq 0 ]; then
  "$app" --export-pdf lumivale-demo.pdf
  echo "$PWD/lumivale-demo.pdf"
  exit 0
fi
exec "$app" "$@"
