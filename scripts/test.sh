#!/usr/bin/env bash
# Builds Quickdraw and runs every test. Installs missing Debian packages first.
#   scripts/test.sh              the normal build (build/)
#   scripts/test.sh --sanitize   the same tests under AddressSanitizer + UBSan (build-asan/)
#   QD_JOBS=N                    build and test with N jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."

"$(pwd)/scripts/install-deps.sh"

build_dir=build
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  build_dir=build-asan
  cmake_args+=(-DQD_SANITIZE=ON -DQD_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
if [[ "${CI:-}" == "true" ]]; then
  cmake_args+=(-DQD_WERROR=ON)
fi

jobs=${QD_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" -j "$jobs"

# No display or sound card needed: SDL renders offscreen and plays to a dummy device.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [[ "$build_dir" == build-asan ]]; then
  # Bullet's blocks straight through the checked heap, not recycled, so that a use after
  # free of one is seen.
  export QD_BULLET_POOL="${QD_BULLET_POOL:-off}"
  # The GL driver (Mesa, loaded and unloaded by EGL) leaks a few hundred bytes of its own;
  # the tests that draw with it run with leak checks off, everything else with them on.
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300 -E 'LookTest\.'
  ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
    ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300 -R 'LookTest\.'
else
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
fi
