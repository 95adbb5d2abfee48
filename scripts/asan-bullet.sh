#!/usr/bin/env bash
# Builds Debian's Bullet from its source package with AddressSanitizer + UBSan, once, into
# a cache outside the clone (one folder per version), for hunting memory faults that the
# system's uninstrumented Bullet hides. Prints the folder of its bullet.pc on the last line:
#   PKG_CONFIG_PATH=$(scripts/asan-bullet.sh | tail -n1) cmake -S . -B build-asan-bullet \
#     -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQD_SANITIZE=ON -DQD_BUILD_BENCH=OFF
# Run the tests there with QD_BULLET_POOL=off, so every Bullet block goes through ASan's heap.
# Needs the deb-src entry (scripts/install-deps.sh --web). Not part of CI.
#   QD_ASAN_BULLET_CACHE=DIR   where the cache lives (default ~/.cache/quickdraw-asan-bullet)
#   QD_JOBS=N                  build jobs (default: every core)
set -euo pipefail

cache=${QD_ASAN_BULLET_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quickdraw-asan-bullet}
jobs=${QD_JOBS:-$(nproc)}

dsc=$(apt-get source --print-uris -qq bullet | awk '{print $2}' | grep '\.dsc$' | head -n1)
[[ -n "$dsc" ]] || { echo "asan-bullet: no source package 'bullet' (deb-src entry missing?)" >&2; exit 1; }
version=${dsc%.dsc}
version=${version#*_}
prefix="$cache/bullet-$version-asan"

if [[ ! -f "$prefix/.complete" ]]; then
  work="$cache/work-$version"
  rm -rf "$work" "$prefix" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq bullet >/dev/null 2>&1) || { echo "asan-bullet: apt-get source failed" >&2; exit 1; }
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
  # As Debian builds it (single precision, no demos), but instrumented and static.
  flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined"
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >&2
  cmake --build "$work/build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >&2
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
  find "$work/build" \( -name libBulletDynamics.a -o -name libBulletCollision.a -o -name libLinearMath.a \) \
    -exec cp {} "$prefix/lib/" \;
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/" \;)
  cat >"$prefix/lib/pkgconfig/bullet.pc" <<PC
Name: bullet
Description: Bullet $version with AddressSanitizer and UBSan
Version: $version
Cflags: -I$prefix/include
Libs: -L$prefix/lib -lBulletDynamics -lBulletCollision -lLinearMath
PC
  rm -rf "$work"
  touch "$prefix/.complete"
fi
echo "$prefix/lib/pkgconfig"
