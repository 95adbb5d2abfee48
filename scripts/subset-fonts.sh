#!/usr/bin/env bash
# Remakes content/fonts/ from Debian's fonts-dejavu-core: the three faces the game uses,
# cut down to the characters it shows (Latin-1, common punctuation, arrows, minus and the
# replacement character; the kerning table SDL_ttf reads stays) so that phones and the web build download little. Needs
# fonts-dejavu-core and python3-fonttools; run it by hand when a text needs a new character.
set -euo pipefail
cd "$(dirname "$0")/.."
src=/usr/share/fonts/truetype/dejavu
out=content/fonts
unicodes="U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2190-2193,U+2212,U+2713,U+2717,U+FFFD"
mkdir -p "$out"
for face in DejaVuSans DejaVuSans-Bold DejaVuSansCondensed-Bold; do
  /usr/bin/python3 -m fontTools.subset "$src/$face.ttf" --unicodes="$unicodes" \
    --legacy-kern --layout-features='' --output-file="$out/$face.ttf"
done
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/LICENSE"
ls -l "$out"
