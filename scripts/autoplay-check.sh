#!/usr/bin/env bash
# The long check of the level loop: the bot plays with misses over many seeds, the
# designer's pack, and a long run of the default levels. Exits 1 at the first run that
# does not solve every level it was given. Build first (scripts/test.sh, or cmake).
#   scripts/autoplay-check.sh            every part (about an hour on a few cores: at miss
#                                        rate 0.5 one seed alone plays for ~50 minutes)
#   QD_JOBS=N                            runs N plays at once (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${QUICKDRAW:-build/app/quickdraw}
jobs=${QD_JOBS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The designer's pack on top of a copy of the game's content.
cp -r content "$work/pack"
rm -rf "$work/pack/test"
cp content/test/designer/templates/*.json "$work/pack/templates/"

play() {  # name, then the program's options
  local name=$1
  shift
  if "$program" --headless --autoplay "$@" >"$work/$name.out" 2>"$work/$name.err"; then
    echo "ok    $name: $(grep -m1 'levels solved' "$work/$name.out")"
  else
    echo "FAIL  $name: $(grep 'autoplay:' "$work/$name.out" | head -2 | tr '\n' ' ')"
    return 1
  fi
}
export -f play
export program work

runs=()
for seed in $(seq 1 20); do runs+=("miss30-seed$seed --levels 5 --seed $seed --miss-rate 0.3"); done
for seed in $(seq 1 10); do runs+=("miss50-seed$seed --levels 5 --seed $seed --miss-rate 0.5"); done
for seed in $(seq 1 10); do
  runs+=("pack-seed$seed --levels 12 --seed $seed --miss-rate 0.1 --scene SampleScene --content $work/pack")
done
runs+=("default-60 --levels 60 --seed 1")

printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'play {}' || { echo "autoplay-check: some runs failed"; exit 1; }

# Flat per-level times over the 60 levels: each fixed course (configured levels 0, 1 and 3;
# 2 and 4 are drawn anew each time) plays as long the last time as the second (within 2 s).
awk '/^level/ { n = $2 + 0; t = $(NF-1); k = n % 5; if (k == 2 || k == 4 || n < 5) next;
                if (!(k in first)) first[k] = t; last[k] = t }
     END { bad = 0; for (k in first) { d = last[k] - first[k]; if (d > 2 || d < -2) { print "level " k " drifted: " first[k] " s, then " last[k] " s"; bad = 1 } }
           exit bad }' "$work/default-60.out"
echo "autoplay-check: every run solved every level"
