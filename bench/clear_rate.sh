#!/usr/bin/env bash
# The share of levels a person can clear first time, measured with the bot slowed to a
# person's reaction time: for each reaction time, every seed plays the default levels
# headless, and a level counts as cleared first time when it was solved without a death.
#   bench/clear_rate.sh [QUICKDRAW] [SEEDS] [JOBS] [REACTIONS_MS] [JITTER_MS]
#   defaults: build/app/quickdraw, 20 seeds, 4 jobs, "150 200 250", 40
#   QD_EXTRA_ARGS: more options for every run (for example --content DIR)
# Prints one table row per reaction time (markdown, as in bench/README.md).
set -euo pipefail
quickdraw=${1:-build/app/quickdraw}
seeds=${2:-20}
jobs=${3:-4}
reactions=${4:-150 200 250}
jitter=${5:-40}
levels=5
# A level that takes the bot more than about five minutes counts as not cleared, and so
# do the levels it never reached.
frames=${QD_FRAMES:-90000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "| reaction | jitter | level 0 cleared first time | levels cleared first time | levels solved at all (within the frame cap) |"
echo "|---|---|---|---|---|"
for reaction in $reactions; do
  seq 1 "$seeds" | xargs -P "$jobs" -I{} sh -c \
    "'$quickdraw' --headless --autoplay --levels $levels --seed {} --reaction-ms $reaction --jitter-ms $jitter --frames $frames ${QD_EXTRA_ARGS:-} \
       > '$work/r$reaction-s{}.txt' 2>&1 || true"
  cat "$work"/r"$reaction"-s*.txt | awk -v seeds="$seeds" -v levels="$levels" -v r="$reaction" -v j="$jitter" '
    /^level [0-9]+: score/ {
      lvl = $2; sub(":", "", lvl); deaths = $8; sub(",", "", deaths)
      solved++
      if (deaths == 0) { clean++; if (lvl == 0) clean0++ }
    }
    END {
      total = seeds * levels
      printf "| %d ms | %d ms | %d/%d (%.0f %%) | %d/%d (%.0f %%) | %d/%d |\n", r, j, clean0, seeds, 100 * clean0 / seeds,
             clean, total, 100 * clean / total, solved, total
    }'
done
