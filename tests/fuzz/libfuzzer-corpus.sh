#!/usr/bin/env bash
# Writes the seed corpus (tests/fuzz/corpus/<kind>/) in the libFuzzer target's form, one file
# per seed: a first byte naming the kind (its place in the target's list), then the text.
#   tests/fuzz/libfuzzer-corpus.sh OUT_DIR
set -euo pipefail
out=${1:?usage: libfuzzer-corpus.sh OUT_DIR}
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
kind=0
for name in scene template level clip animator textstyle sound chain material font; do  # the order of fuzz::Kind
  for seed in "$here/corpus/$name"/*; do
    { printf "\\$(printf '%03o' "$kind")"; cat "$seed"; } > "$out/$name-$(basename "$seed")"
  done
  kind=$((kind + 1))
done
