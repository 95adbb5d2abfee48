#!/usr/bin/env bash
# Measures the web build's budgets (figures in bench/README.md): the whole download
# as the server sends it (brotli), the first frame after navigation and steady play's frame rate in
# headless Chromium (bench/web_budget.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web.sh --build-only >/dev/null
site=build-web/site
total=0
for f in "$site"/*; do
  case "$f" in *.br|*.gz) continue ;; esac
  raw=$(stat -c %s "$f")
  wire=$raw
  [[ -f "$f.br" ]] && wire=$(stat -c %s "$f.br")
  total=$((total + wire))
  printf '%-36s %9d bytes, %9d on the wire (brotli)\n' "${f#"$site"/}" "$raw" "$wire"
done
awk -v t="$total" 'BEGIN { printf "whole download: %.2f MiB brotli (budget 1.6 MiB)\n", t / 1048576 }'

cache=${QD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quickdraw-web}
modules=$(ls -d "$cache"/node-playwright-*/node_modules 2>/dev/null | tail -n1)
[[ -n "$modules" ]] || { echo "web_budget.sh: run scripts/web-test.sh once first (it installs playwright-core)" >&2; exit 1; }
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 scripts/web-serve.py "$site" "$port" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
sleep 0.5
QD_NODE_MODULES="$modules" node bench/web_budget.mjs "http://127.0.0.1:$port" "$@"
