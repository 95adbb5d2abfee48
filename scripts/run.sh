#!/usr/bin/env bash
# Builds Quickdraw (installing missing Debian packages) and plays it: in a window when
# there is a display, otherwise a headless autoplay run of the default content.
# Extra arguments go to the quickdraw program.
set -euo pipefail
cd "$(dirname "$0")/.."

"$(pwd)/scripts/install-deps.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quickdraw

if [[ $# -gt 0 ]]; then
  exec build/app/quickdraw "$@"
elif [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/app/quickdraw
else
  echo "run.sh: no display; the bot plays five levels headless instead" >&2
  exec build/app/quickdraw --headless --autoplay --levels 5 --seed 1
fi
