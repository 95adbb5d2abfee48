#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2) into build-web/site/ and serves it
# on http://127.0.0.1:8080. Installs what it needs first; the libraries are built once from
# Debian's source packages into a cache outside the clone (scripts/web-deps.sh). The site's
# files are named by their content's hash, with a service worker for offline play and
# brotli and gzip copies beside the large ones (scripts/web-pack.py); the server sends
# those compressed, with the caching rules of README.md (scripts/web-serve.py).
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
built=$(pwd)/build-web/built site=$(pwd)/build-web/site
# Optimised for size (-Os): a small download, and clang 14's coroutine splitting crashes on
# some of the game's routines at -O2 and -O3.
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DQD_BUILD_TESTS=OFF -DQD_BUILD_BENCH=OFF
            -DQD_WEB_DEPS="$deps" -DQD_WEB_OUTPUT="$built")
# Warnings stay warnings here: the native build (GCC, warnings as errors in CI) is the
# gate, and clang's extra warnings must not fail a build that GCC passed.
emcmake cmake -S . -B build-web/cmake "${cmake_args[@]}" >/dev/null
cmake --build build-web/cmake -j "${QD_JOBS:-$(nproc)}" --target quickdraw
python3 scripts/web-pack.py "$built" "$site" >/dev/null
echo "web.sh: the page and its files are in build-web/site/ ($(du -sh --exclude="*.br" --exclude="*.gz" "$site" | cut -f1), brotli and gzip copies beside)"

$build_only && exit 0
port=${QD_WEB_PORT:-8080}
echo "web.sh: serving on http://127.0.0.1:$port (Ctrl-C stops)"
exec python3 scripts/web-serve.py "$site" "$port"
