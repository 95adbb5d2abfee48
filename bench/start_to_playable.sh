#!/usr/bin/env bash
# Start to playable: from starting the program to the first frame in which the game takes
# an aim press, on the normal start (the Loading scene, consent already given) in a window.
#   bench/start_to_playable.sh [QUICKDRAW] [RUNS]
#   defaults: build/app/quickdraw, 7 runs
# The window opens on $DISPLAY, or offscreen with SDL_VIDEODRIVER=offscreen. Pin it to
# the cores kept for measuring: taskset -c 0-3 bench/start_to_playable.sh
# Prints each run's figure and the game's own steps, then the median and the load average.
set -euo pipefail
quickdraw=${1:-build/app/quickdraw}
runs=${2:-7}
limit_sec=${QD_LIMIT_SEC:-20}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Consent is given the game's own way: the bot answers the question on the Loading scene
# and stops soon after; the saves then hold the answer and level 0, as a player's would.
"$quickdraw" --headless --autoplay --scene Loading --data-dir "$work/seed" --frames 240 >/dev/null 2>&1 || true
if ! sqlite3 "$work/seed/prefs.sqlite" "select count(*) from prefs where key = 'EM_KESTR_CONSENT'" 2>/dev/null | grep -qx 1; then
  echo "start_to_playable: the seed run did not give consent" >&2
  exit 1
fi

# The game's lines count from main(); the wall clock ties its playable line to the exec.
after_main() { sed -nE "s/.*timing: $1 ([0-9.]+) ms.*/\1/p" "$work/out.txt" | head -1; }
game_time() { sed -nE "s/.*timing: $1 [0-9.]+ ms \(frame [0-9]+, game time ([0-9.]+) s\).*/\1/p" "$work/out.txt" | head -1; }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

playable=() scene=() runin=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/data"
  cp -r "$work/seed" "$work/data"
  start_ns=$(date +%s%N)
  timeout "$limit_sec" "$quickdraw" --timing --data-dir "$work/data" >"$work/out.txt" 2>&1 || true
  line=$(grep -m1 'timing: playable' "$work/out.txt" || true)
  if [[ -z "$line" ]]; then
    echo "run $run: not playable within $limit_sec s ($(grep 'timing:' "$work/out.txt" | sed 's/^quickdraw: timing: //' | paste -sd ';' -))"
    continue
  fi
  wall_ms=$(sed -E 's/.*wall clock ([0-9.]+) ms.*/\1/' <<<"$line")
  read -r exec_ms offset <<<"$(awk -v w="$wall_ms" -v s="$start_ns" -v m="$(after_main playable)" \
    'BEGIN { e = w - s / 1e6; printf "%.0f %.1f", e, e - m }')"
  scene_ms=$(awk -v m="$(after_main "scene 'SampleScene' running")" -v o="$offset" 'BEGIN { printf "%.0f", m + o }')
  first_ms=$(awk -v m="$(after_main 'first frame')" -v o="$offset" 'BEGIN { printf "%.0f", m + o }')
  run_game=$(awk -v a="$(game_time playable)" -v b="$(game_time "scene 'SampleScene' running")" 'BEGIN { printf "%.2f", a - b }')
  playable+=("$exec_ms") scene+=("$scene_ms") runin+=("$((exec_ms - scene_ms))")
  echo "run $run: playable $exec_ms ms after exec; first frame $first_ms ms, game scene up $scene_ms ms," \
       "then the run to the first stop: $((exec_ms - scene_ms)) ms for $run_game s of game time"
done
if ((${#playable[@]} > 0)); then
  echo "median of ${#playable[@]}: playable $(printf '%s\n' "${playable[@]}" | median) ms, game scene up" \
       "$(printf '%s\n' "${scene[@]}" | median) ms, run to the first stop $(printf '%s\n' "${runin[@]}" | median) ms" \
       "($((runs - ${#playable[@]})) of $runs not playable within $limit_sec s)"
else
  echo "no run became playable within $limit_sec s"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
