// Keeps the game playable offline after one visit. scripts/web-pack.py writes the two
// constants: BUILD, the hash of this build's page (the page names every other file by the
// hash of its content, so its own hash stands for the whole build), and FILES, the page's
// files. One cache per build, named by BUILD; a new build's worker fills its own cache,
// takes over and deletes the old one.
//
// Requests:
//  - the page: from the network first, so that a new build is picked up on the next visit
//    online; from this build's cache when the network fails or is slow;
//  - everything else: from the caches first. Every other file is named by its content's
//    hash, so a cached copy is never stale, and a page only ever asks for its own files.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'quickdraw-' + BUILD;
const PAGE = new URL('./', self.location).href;
const NETWORK_WAIT_MS = 4000;  // a page that has not come in by then is served from the cache

async function sha256Hex(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Fills this build's cache: the files an older build already has are copied over, the
// rest fetched. The page is fetched afresh and must be the page of this build (a newer
// one published meanwhile would name files this cache does not hold): otherwise the
// install fails and the next visit tries again.
async function fillCache() {
  const cache = await caches.open(CACHE);
  const page = await fetch(PAGE, { cache: 'no-cache' });
  if (!page.ok) throw new Error('page: HTTP ' + page.status);
  const hash = await sha256Hex(await page.clone().arrayBuffer());
  if (!hash.startsWith(BUILD)) throw new Error('the page is of another build');
  await cache.put(PAGE, page);
  await Promise.all(FILES.map(async (name) => {
    const url = new URL(name, self.location).href;
    const old = await caches.match(url);
    if (old) return cache.put(url, old);
    const response = await fetch(url);
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    return cache.put(url, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fillCache().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('quickdraw-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function pageRequest(request) {
  const cached = () => caches.open(CACHE).then((cache) => cache.match(PAGE));
  const network = fetch(request);
  network.catch(() => {});  // answered from the cache: a late failure is no error
  const late = new Promise((resolve) => setTimeout(resolve, NETWORK_WAIT_MS));
  try {
    const first = await Promise.race([network, late.then(() => null)]);
    if (first) return first;
    return (await cached()) || (await network);
  } catch (e) {
    const page = await cached();
    if (page) return page;
    throw e;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(pageRequest(request));
    return;
  }
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request)));
});
