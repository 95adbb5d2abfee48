#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2) into build-web/ and serves it on
# http://localhost:8080. Installs what it needs first; the libraries are built once from
# Debian's source packages into a cache outside the clone (scripts/web-deps.sh).
#   scripts/web.sh               build, then serve until Ctrl-C
#   scripts/web.sh --build-only  build only
#   QD_JOBS=N                    build jobs (default: every core)
#   QD_WEB_PORT=P                serve on another port
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=false
case "${1:-}" in
  --build-only) build_only=true ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build-only]" >&2; exit 2 ;;
esac

scripts/install-deps.sh --web
deps=$(scripts/web-deps.sh | tail -n1)

export NODE_PATH=/usr/share/nodejs  # emscripten's tools need Debian's node modules
site=$(pwd)/build-web
# Optimised for size (-Os): a small download, and clang 14's coroutine splitting crashes on
# some of the game's routines at -O2 and -O3.
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DQD_BUILD_TESTS=OFF -DQD_BUILD_BENCH=OFF
            -DQD_WEB_DEPS="$deps" -DQD_WEB_OUTPUT="$site")
# Warnings stay warnings here: the native build (GCC, warnings as errors in CI) is the
# gate, and clang's extra warnings must not fail a build that GCC passed.
emcmake cmake -S . -B build-web/cmake "${cmake_args[@]}" >/dev/null
cmake --build build-web/cmake -j "${QD_JOBS:-$(nproc)}" --target quickdraw
echo "web.sh: the page and its files are in build-web/ ($(du -sh --exclude=cmake build-web | cut -f1))"

$build_only && exit 0
port=${QD_WEB_PORT:-8080}
echo "web.sh: serving on http://localhost:$port (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
