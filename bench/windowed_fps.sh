#!/usr/bin/env bash
# Steady-play frame rate of the game in a 720×1280 window on Mesa's software renderer:
# the median of RUNS runs of autoplay_bench's WindowedSteadyPlay, shadows on, with
# llvmpipe held to two threads (LP_NUM_THREADS=2) and with its default threads, on the
# offscreen SDL driver and, when a display is named, on that X display (Xvfb). Runs are
# pinned to cores 0-3; the load average is printed beside each figure.
#
#   bench/windowed_fps.sh [build-dir] [runs] [x-display]
#   bench/windowed_fps.sh build 5 :21        # with `Xvfb :21 -screen 0 720x1280x24 &`
set -euo pipefail
build=${1:-build}
runs=${2:-5}
display=${3:-}
bench="$build/bench/autoplay_bench"
[[ -x "$bench" ]] || { echo "no $bench: build the project first" >&2; exit 1; }

one_run() {  # driver threads → "fps cpu_ms"
  local driver=$1 threads=$2
  local -a env_args=(SDL_AUDIODRIVER=dummy)
  if [[ "$driver" == offscreen ]]; then env_args+=(SDL_VIDEODRIVER=offscreen); else env_args+=(SDL_VIDEODRIVER=x11 DISPLAY="$display"); fi
  if [[ "$threads" != default ]]; then env_args+=(LP_NUM_THREADS="$threads"); fi
  env -u LP_NUM_THREADS "${env_args[@]}" taskset -c 0-3 "$bench" --benchmark_filter='WindowedSteadyPlay/shadows:1' 2>/dev/null |
    sed -n 's/.*cpu_ms=\([0-9.]*\).*fps=\([0-9.]*\).*/\2 \1/p'
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

drivers=(offscreen)
[[ -n "$display" ]] && drivers+=(x11)
printf '%-10s %-8s %-10s %-12s %-28s %s\n' driver threads median_fps cpu_ms/frame runs load_before/after
for driver in "${drivers[@]}"; do
  for threads in 2 default; do
    load_before=$(cut -d' ' -f1 /proc/loadavg)
    fps=() cpu=()
    for ((i = 0; i < runs; ++i)); do
      read -r f c < <(one_run "$driver" "$threads")
      fps+=("$f") cpu+=("$c")
    done
    load_after=$(cut -d' ' -f1 /proc/loadavg)
    printf '%-10s %-8s %-10s %-12s %-28s %s\n' "$driver" "$threads" \
      "$(printf '%s\n' "${fps[@]}" | median)" "$(printf '%s\n' "${cpu[@]}" | median)" \
      "$(printf '%s ' "${fps[@]}")" "$load_before/$load_after"
  done
done
