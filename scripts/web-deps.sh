#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, SDL2_mixer, SDL2_ttf with freetype, Bullet,
# SQLite) from Debian's source packages with emscripten, once, into a cache outside the
# clone: one folder per package and version, so a new Debian version builds afresh and
# everything else is reused. Prints the cache folder on its last line.
#   QD_WEB_CACHE=DIR   where the cache lives (default ~/.cache/quickdraw-web)
#   QD_JOBS=N          build jobs (default: every core)
set -euo pipefail

cache=${QD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quickdraw-web}
jobs=${QD_JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs  # emscripten's tools need Debian's node modules
mkdir -p "$cache"

log() { echo "web-deps: $*" >&2; }

# The version apt would fetch for the source package $1 ("2.26.5+dfsg-1").
source_version() {
  local dsc
  dsc=$(apt-get source --print-uris -qq "$1" | awk '{print $2}' | grep '\.dsc$' | head -n1)
  [[ -n "$dsc" ]] || { log "no source package '$1' (is the deb-src entry there? scripts/install-deps.sh --web)"; exit 1; }
  dsc=${dsc%.dsc}
  echo "${dsc#*_}"
}

# Unpacks the source package $1 into a fresh folder $2 (its tree is $2/src).
unpack() {
  rm -rf "$2" && mkdir -p "$2"
  (cd "$2" && apt-get source -qq "$1" >/dev/null 2>&1) || { log "apt-get source $1 failed"; exit 1; }
  local tree
  tree=$(find "$2" -mindepth 1 -maxdepth 1 -type d | head -n1)
  mv "$tree" "$2/src"
}

emcmake_build() {  # src build prefix cmake-args...
  local src=$1 build=$2 prefix=$3
  shift 3
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$cache/sdl2-prefix" -DCMAKE_PREFIX_PATH="$cache/sdl2-prefix" "$@"
  cmake --build "$build" -j "$jobs"
}

# Builds the library $1 from the source package $2 unless its folder is complete; the
# folder's name holds the package's version, the versions of what it was built against
# ($3) and a digest of its recipe, so any of them changing builds it afresh. The library's
# prefix is then also reachable as $cache/$1-prefix.
cached() {
  local name=$1 package=$2 recipe key
  recipe=$(declare -f "build_$name" | md5sum | cut -c1-8)
  key="$name-$(source_version "$package")${3:+-on-$3}-$recipe"
  local prefix="$cache/$key"
  if [[ ! -f "$prefix/.complete" ]]; then
    log "building $package ($key) ..."
    local start=$SECONDS work="$cache/work-$name"
    rm -rf "$prefix"
    unpack "$package" "$work"
    if ! "build_$name" "$work/src" "$work/build" "$prefix" >"$cache/$name.log" 2>&1; then
      log "building $package failed; its log: $cache/$name.log"
      tail -n 30 "$cache/$name.log" >&2
      exit 1
    fi
    rm -rf "$work"
    touch "$prefix/.complete"
    log "built $key in $((SECONDS - start)) s"
  fi
  ln -sfn "$key" "$cache/$name-prefix"
}

build_sdl2() {  # the parts the game uses: video, events, audio, timers
  emcmake_build "$1" "$2" "$3" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF \
    -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_RENDER=OFF -DSDL_LOCALE=OFF \
    -DSDL_MISC=OFF
  cmake --install "$2"
}

build_freetype() {
  emcmake_build "$1" "$2" "$3" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
  cmake --install "$2"
}

build_ttf() {  # SDL_ttf is one file
  mkdir -p "$2" "$3/lib" "$3/include/SDL2"
  emcc -O2 -c "$1/SDL_ttf.c" -o "$2/SDL_ttf.o" -I"$cache/sdl2-prefix/include/SDL2" \
    -I"$cache/freetype-prefix/include/freetype2"
  emar rcs "$3/lib/libSDL2_ttf.a" "$2/SDL_ttf.o"
  cp "$1/SDL_ttf.h" "$3/include/SDL2/"
}

build_mixer() {  # the game mixes its own synthesised clips: no decoders but WAV
  emcmake_build "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_INSTALL=ON
  cmake --install "$2"
}

build_bullet() {
  emcmake cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  cmake --build "$2" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
  mkdir -p "$3/lib" "$3/include/bullet"
  find "$2" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' | xargs -I{} cp {} "$3/lib/"
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$3/include/bullet/" \;)
}

# The amalgamation is made from the full tree (needs tclsh). The browser's files have no
# shared memory: exclusive locking lets the write-ahead log keep its index in the heap.
build_sqlite() {
  mkdir -p "$2" "$3/lib" "$3/include"
  (cd "$2" && "$1/configure" --disable-tcl && make -j "$jobs" sqlite3.c)
  emcc -O2 -c "$2/sqlite3.c" -o "$2/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_LOCKING_MODE=1
  emar rcs "$3/lib/libsqlite3.a" "$2/sqlite3.o"
  cp "$2/sqlite3.h" "$3/include/"
}

# SDL2, freetype, Bullet and SQLite side by side; then what needs SDL2.
sdl_version=$(source_version libsdl2)
pids=()
for job in "sdl2 libsdl2" "freetype freetype" "bullet bullet" "sqlite sqlite3"; do
  # shellcheck disable=SC2086
  cached $job &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || exit 1; done
cached ttf libsdl2-ttf "sdl2-$sdl_version-freetype-$(source_version freetype)"
cached mixer libsdl2-mixer "sdl2-$sdl_version"
echo "$cache"
