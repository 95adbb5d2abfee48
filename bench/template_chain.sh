#!/usr/bin/env bash
# Content made of long chains of templates, each file holding one object whose child is a
# copy of the next template: every file is sound by itself, only the chain is too deep. The
# program must refuse it (status 2) quickly and without crashing, however long the chain.
#   bench/template_chain.sh [QUICKDRAW] [LENGTHS]
#   defaults: build/app/quickdraw, "5000 100000"; run it with build-asan's program too
# Prints one table row per length: the exit status and the wall time of the refusal (the
# files are written before the clock starts).
set -euo pipefail
quickdraw=${1:-build/app/quickdraw}
lengths=${2:-5000 100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| chain of templates | exit | wall time |"
echo "|---|---|---|"
for length in $lengths; do
  content="$work/chain-$length"
  mkdir -p "$content/scenes" "$content/templates"
  echo '{"objects": [{"instance": "T0"}]}' > "$content/scenes/Main.json"
  python3 - "$content/templates" "$length" <<'PY'
import sys
folder, length = sys.argv[1], int(sys.argv[2])
for i in range(length):
    child = f', "children": [{{"instance": "T{i + 1}"}}]' if i + 1 < length else ""
    with open(f"{folder}/T{i}.json", "w") as f:
        f.write(f'{{"name": "T{i}"{child}}}')
PY
  start=$(date +%s.%N)
  status=0
  SDL_AUDIODRIVER=dummy "$quickdraw" --headless --frames 3 --content "$content" --scene Main \
    --data-dir "$work/data" >"$work/out.txt" 2>&1 || status=$?
  end=$(date +%s.%N)
  printf "| %s files | %s | %.2f s |\n" "$length" "$status" "$(echo "$end - $start" | bc)"
  if [[ $status -ne 2 ]] || ! grep -q "templates copied inside one another more than" "$work/out.txt"; then
    echo "template_chain: the chain of $length was not refused as too deep:" >&2
    tail -5 "$work/out.txt" >&2
    exit 1
  fi
done
