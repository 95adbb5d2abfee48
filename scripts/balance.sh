#!/usr/bin/env bash
# The balance report: the bot plays the levels as six kinds of player, over many seeds, and
# OUT/index.html shows where they win, where they die, how long they play and how many
# advertisements they see. Build first (scripts/test.sh, or cmake).
#   scripts/balance.sh OUT [--content DIR] [--seeds N] [--levels N]
#     OUT            the report's folder (index.html, the plots, runs.csv, levels.csv, runs/)
#     --content DIR  the content to play (default: the game's own, content/)
#     --seeds N      seeds per kind of player (default 10)
#     --levels N     levels each run plays, from level 0 (default 5)
#   QD_JOBS=N        plays N runs at once (default: every core)
#
# The kinds of player: a bot that misses on purpose in 0, 30 and 50 % of its aim cycles
# (reacting at once), and one that never means to miss but reacts 200, 250 and 350 ms late
# with a spread of 40 ms, as people do. The late ones are the screen player (--by-sight,
# which decides from the drawn frames alone) when the program has it, else the bot slowed
# down with --reaction-ms.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

usage() { sed -n '5,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[[ $# -ge 1 && "$1" != --* ]] || usage
out=$1
shift
content=""
seeds=10
levels=5
while [[ $# -gt 0 ]]; do
  case "$1" in
    --content) content=${2:?--content needs a folder}; shift 2 ;;
    --seeds) seeds=${2:?--seeds needs a number}; shift 2 ;;
    --levels) levels=${2:?--levels needs a number}; shift 2 ;;
    *) usage ;;
  esac
done
[[ "$seeds" =~ ^[1-9][0-9]*$ && "$levels" =~ ^[1-9][0-9]*$ ]] || { echo "balance: --seeds and --levels take whole numbers above 0" >&2; exit 2; }
if [[ -n "$content" ]]; then
  [[ -d "$content" ]] || { echo "balance: no content folder '$content'" >&2; exit 2; }
  content=$(cd "$content" && pwd)
fi

program=${QUICKDRAW:-build/app/quickdraw}
[[ -x "$program" ]] || { echo "balance: no program at $program (build first, or set QUICKDRAW)" >&2; exit 2; }
# The plots are drawn with matplotlib (Debian's python3-matplotlib, scripts/install-deps.sh).
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import matplotlib' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[[ -n "$python" ]] || { echo "balance: matplotlib is missing; run scripts/install-deps.sh" >&2; exit 2; }

jobs=${QD_JOBS:-$(nproc)}
mkdir -p "$out/runs"
out=$(cd "$out" && pwd)
rm -f "$out"/runs/*.out "$out"/runs/*.err
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One copy of the program for the whole report: a rebuild meanwhile does not change it.
cp "$program" "$work/quickdraw"

# The reaction-time players use the screen player when this build has one.
reaction_player=()
if "$work/quickdraw" --help 2>/dev/null | grep -q -- '--by-sight'; then reaction_player=(--by-sight); fi

# name|options: the kinds of player.
profiles=("miss0|--miss-rate 0" "miss30|--miss-rate 0.3" "miss50|--miss-rate 0.5")
for ms in 200 250 350; do profiles+=("react${ms}|${reaction_player[*]} --reaction-ms $ms --jitter-ms 40"); done

# And one copy of the content: an edit or a checkout meanwhile does not change it either.
mkdir -p "$work/content"
(cd "${content:-content}" && tar --exclude=./test -cf - .) | tar -xf - -C "$work/content"
content_args=(--content "$work/content")
list=$work/runs.txt
: >"$list"
for profile in "${profiles[@]}"; do
  for seed in $(seq 1 "$seeds"); do echo "${profile%%|*}|$seed|${profile#*|}" >>"$list"; done
done

play_one() {  # name|seed|options
  local name=${1%%|*} rest=${1#*|}
  local seed=${rest%%|*} options=${rest#*|}
  local file="$OUT_DIR/runs/$name-seed$seed.out"
  # shellcheck disable=SC2086  # the options are words
  local status=0
  "$PROGRAM" --headless --autoplay --details --levels "$LEVELS" --seed "$seed" $options $CONTENT_ARGS \
    --data-dir "$WORK_DIR/data-$name-$seed" >"$file" 2>"$file.err" || status=$?
  # The kind of player, the seed and how the program ended, for the report.
  printf 'run %s seed %s options %s\n' "$name" "$seed" "$options" >>"$file"
  printf 'exit %s %s\n' "$status" "$(grep -m1 -i 'error' "$file.err" || true)" >>"$file"
  rm -f "$file.err"
}
export -f play_one
export PROGRAM="$work/quickdraw" LEVELS="$levels" OUT_DIR="$out" WORK_DIR="$work" CONTENT_ARGS="${content_args[*]}"

total=$(wc -l <"$list")
echo "balance: $total runs of $levels levels on $jobs cores..."
start=$(date +%s)
tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -I{} bash -c 'play_one "$1"' _ {}
echo "balance: played in $(($(date +%s) - start)) s"

"$python" "$source_dir/scripts/balance_report.py" "$out" --levels "$levels" --seeds "$seeds" \
  --content "${content:-content}" --player="${reaction_player[*]:---reaction-ms}"
echo "balance: $out/index.html"
