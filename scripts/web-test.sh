#!/usr/bin/env bash
# The browser tests of the web build (tests/web/browser_test.mjs) in headless Chromium:
# builds the page (scripts/web.sh --build-only), serves it on a free local port and runs
# them. playwright-core, which drives Debian's Chromium, is installed from npm once into
# the web cache, outside the clone.
#   scripts/web-test.sh           every browser test (a few minutes: the bot plays a level)
#   scripts/web-test.sh --smoke   the short run that CI does
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web.sh --build-only

cache=${QD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quickdraw-web}
playwright_version=1.66.1
modules="$cache/node-playwright-$playwright_version/node_modules"
if [[ ! -f "$modules/playwright-core/package.json" ]]; then
  echo "web-test.sh: installing playwright-core $playwright_version into $cache"
  mkdir -p "${modules%/node_modules}"
  npm install --prefix "${modules%/node_modules}" --no-save --no-audit --no-fund --loglevel=error \
    "playwright-core@$playwright_version" >/dev/null
fi

# The tests serve a copy of the site, which they may replace with another build's.
served=$(mktemp -d)
cp -r build-web/site/. "$served"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 scripts/web-serve.py "$served" "$port" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$served"' EXIT
for _ in $(seq 50); do
  curl -sf "http://127.0.0.1:$port/index.html" >/dev/null && break
  sleep 0.1
done

QD_NODE_MODULES="$modules" QD_WEB_BUILT=build-web/built QD_WEB_SERVED="$served" \
  node tests/web/browser_test.mjs "http://127.0.0.1:$port" "$@"
