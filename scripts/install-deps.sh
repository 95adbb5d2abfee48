#!/usr/bin/env bash
# Installs the Debian packages Quickdraw needs to build, test and run.
# Does nothing when they are all present; uses sudo when not root; otherwise prints
# the exact command to run and stops.
#   scripts/install-deps.sh --web   also what the web build needs: emscripten, Chromium for
#                                   its tests, and a deb-src entry for the libraries' sources
set -euo pipefail
web=false
[[ "${1:-}" == "--web" ]] && web=true

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libepoxy-dev libglm-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  xvfb xauth
  # The plots of the balance report (scripts/balance.sh): Debian's own matplotlib, kept
  # up to date with the distribution, rather than a charting package fetched by hand.
  python3-matplotlib
)
if $web; then
  # apt-get source unpacks with dpkg-dev; SQLite's amalgamation is made with tclsh; the
  # site's files are compressed with brotli and gzip.
  packages+=(emscripten binaryen chromium dpkg-dev tcl brotli gzip)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

if [[ $(id -u) -eq 0 ]]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo_cmd=(sudo)
else
  sudo_cmd=(false)
fi

# The web build compiles its libraries from Debian's source packages: a deb-src entry for
# the same archives and suites as the machine's own deb entries.
src_list=/etc/apt/sources.list.d/quickdraw-deb-src.sources
if $web && [[ ! -f "$src_list" ]] && ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
  entries=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/deb-src/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
              /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [[ -f /etc/apt/sources.list ]]; then
    entries+=$(sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list)
  fi
  if [[ -z "$entries" ]]; then
    echo "quickdraw: no deb entry to copy for deb-src; add one for your Debian archive" >&2
    exit 1
  fi
  if [[ "${sudo_cmd[0]:-}" == false ]]; then
    echo "quickdraw: the web build needs deb-src entries; as root, write these to $src_list and run apt-get update:" >&2
    echo "$entries" >&2
    exit 1
  fi
  echo "quickdraw: adding deb-src entries ($src_list)"
  # One-line entries cannot go into a .sources file: keep each kind in its own file.
  if grep -q '^Types:' <<<"$entries"; then
    grep -v '^deb-src ' <<<"$entries" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  fi
  if grep -q '^deb-src ' <<<"$entries"; then
    grep '^deb-src ' <<<"$entries" | "${sudo_cmd[@]}" tee "${src_list%.sources}.list" >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

cmd=(apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}")
if [[ "${sudo_cmd[0]:-}" == false ]]; then
  echo "quickdraw: missing packages: ${missing[*]}" >&2
  echo "quickdraw: install them with: sudo apt-get update && sudo ${cmd[*]}" >&2
  exit 1
fi

echo "quickdraw: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" "${cmd[@]}"
