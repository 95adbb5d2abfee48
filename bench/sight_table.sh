#!/usr/bin/env bash
# How the screen player (quickdraw --autoplay --by-sight) fares at a person's reaction
# times, over many seeds, played offscreen.
#   bench/sight_table.sh [QUICKDRAW] [SEEDS] [JOBS] [REACTIONS_MS] [JITTER_MS]
#   defaults: build/app/quickdraw, 10 seeds, 6 jobs, "200 250 350", 50
#   QD_EXTRA_ARGS: more options for every run (for example --content DIR)
# The screen player's runs open on the loading screen, as a player's game does: it answers
# the privacy question there, and the advertisements between levels are on its screen for
# it to close by their X.
# Two tables (markdown, as in bench/README.md):
#   1. per default level: the share of seeds that cleared it within 60 s of play, the
#      deaths and advertisements on the way. Each level is played on its own: the
#      state-reading bot plays the levels before it at full speed into a fresh data folder,
#      then the screen player plays that level from its start.
#   2. the five default levels in one run from a fresh game: the seeds that solved all five
#      in under 10 minutes of play, and the median time.
set -euo pipefail
quickdraw=${1:-build/app/quickdraw}
seeds=${2:-10}
jobs=${3:-6}
reactions=${4:-200 250 350}
jitter=${5:-50}
levels=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# One rasteriser thread per run: the runs themselves go side by side.
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
extra=${QD_EXTRA_ARGS:-}

# One level on its own: reaction, seed, level.
one_level() {
  local reaction=$1 seed=$2 level=$3 dir="$work/d-$1-$2-$3"
  mkdir -p "$dir"
  if [[ $level -gt 0 ]]; then
    "$quickdraw" --headless --autoplay --levels "$level" --seed "$seed" --data-dir "$dir" $extra >/dev/null 2>&1 || true
  fi
  # 60 s of play and the run's first frames.
  "$quickdraw" --headless --autoplay --by-sight --levels 1 --seed "$seed" --reaction-ms "$reaction" \
    --jitter-ms "$jitter" --frames 3601 --scene Loading --data-dir "$dir" $extra >"$work/l-$reaction-$seed-$level.txt" 2>/dev/null || true
}
# The five levels from a fresh game: reaction, seed.
all_levels() {
  "$quickdraw" --headless --autoplay --by-sight --levels "$levels" --seed "$2" --reaction-ms "$1" \
    --jitter-ms "$jitter" --frames 36000 --scene Loading $extra >"$work/a-$1-$2.txt" 2>/dev/null || true
}
export -f one_level all_levels
export quickdraw jitter levels work extra

for reaction in $reactions; do
  for seed in $(seq 1 "$seeds"); do
    for level in $(seq 0 $((levels - 1))); do echo "one_level $reaction $seed $level"; done
    echo "all_levels $reaction $seed"
  done
done | xargs -P "$jobs" -I{} bash -c '{}'

echo "| reaction | level | cleared within 60 s | deaths (sum over the seeds) | advertisements (sum) |"
echo "|---|---|---|---|---|"
for reaction in $reactions; do
  for level in $(seq 0 $((levels - 1))); do
    cat "$work"/l-"$reaction"-*-"$level".txt | awk -v seeds="$seeds" -v r="$reaction" -v j="$jitter" -v lvl="$level" '
      /^level [0-9]+: score/ { t = $NF == "s" ? $(NF - 1) : $NF; if (t + 0 <= 60) cleared++ }
      /levels solved, score/ { d = $0; sub(/.*deaths /, "", d); sub(/,.*/, "", d); deaths += d }
      /advertisements? closed/ { a = $0; sub(/.*by sight, /, "", a); sub(/ .*/, "", a); ads += a }
      END { printf "| %d ± %d ms | %d | %d/%d | %d | %d |\n", r, j, lvl, cleared, seeds, deaths, ads }'
  done
done
echo
echo "| reaction | all five levels in under 10 min of play | median time of those runs | deaths (sum) | advertisements (sum) |"
echo "|---|---|---|---|---|"
for reaction in $reactions; do
  cat "$work"/a-"$reaction"-*.txt | awk -v seeds="$seeds" -v r="$reaction" -v j="$jitter" -v levels="$levels" '
    /levels solved, score/ {
      n = $2; d = $0; sub(/.*deaths /, "", d); sub(/,.*/, "", d); deaths += d
      t = $0; sub(/ s of play.*/, "", t); sub(/.*, /, "", t)
      if (n + 0 == levels && t + 0 < 600) { done++; times[done] = t + 0 }
    }
    /advertisements? closed/ { a = $0; sub(/.*by sight, /, "", a); sub(/ .*/, "", a); ads += a }
    END {
      median = "-"
      if (done > 0) {
        for (i = 1; i <= done; i++) for (k = i + 1; k <= done; k++) if (times[k] < times[i]) { x = times[i]; times[i] = times[k]; times[k] = x }
        median = sprintf("%.0f s", done % 2 ? times[(done + 1) / 2] : (times[done / 2] + times[done / 2 + 1]) / 2)
      }
      printf "| %d ± %d ms | %d/%d | %s | %d | %d |\n", r, j, done, seeds, median, deaths, ads
    }'
done
