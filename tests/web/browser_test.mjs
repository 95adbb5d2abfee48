// The web build in headless Chromium, as a phone would show it: a 390×844 touch screen at
// device scale 3. Run by scripts/web-test.sh, which builds the page and serves it.
//   node browser_test.mjs URL [--smoke]
// --smoke: the server's encodings and caching rules, the page loads in few bytes, the
// consent dialog takes a tap, the game scene shows and a touch starts the aim, a press
// vibrates while HAPTICS is on and not once it is off, the character screen takes taps,
// and the page comes back offline. The full run adds a new build picked up online, the bot solving level
// 0, a reload keeping the progress and the consent, refused storage and a browser without
// WebGL 2.
// QD_WEB_SERVED is the folder the server serves and QD_WEB_BUILT the compiler's output: the
// new-build test makes its build from the second into the first (and puts the old one back).
// QD_WEB_ONLY=REGEX runs only the tests whose names match (later ones may need earlier ones).
import { createRequire } from 'node:module';
import { strict as assert } from 'node:assert';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(process.env.QD_NODE_MODULES + '/');
const { chromium } = require('playwright-core');

const base = process.argv[2];
const smoke = process.argv.includes('--smoke');
const only = process.env.QD_WEB_ONLY;
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const browser = await chromium.launch({
  executablePath: process.env.QD_CHROMIUM || '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});

let failures = 0;
async function step(name, body) {
  if (only && !new RegExp(only).test(name)) return;
  const start = Date.now();
  try {
    await body();
    console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failures++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

// A page that records its console errors and uncaught exceptions.
async function open(context, query = '') {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(base + '/' + query);
  return page;
}

const call = (page, name, type = 'number', args = [], types = []) =>
  page.evaluate(([n, t, a, ts]) => Module.ccall(n, t, ts, a), [name, type, args, types]);

async function firstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.qdFirstFrameMs !== undefined, null, { timeout: 20000 });
}

async function waitForScene(page, name, timeout = 20000) {
  await page.waitForFunction((n) => {
    try { return Module.ccall('qd_scene', 'string', [], []) === n; } catch (e) { return false; }
  }, name, { timeout });
}

// The canvas as RGBA pixels (device pixels), read from a screenshot.
// QD_WEB_SHOTS=DIR keeps each screenshot there as NAME.png, to look at.
async function canvasPixels(page, name) {
  const png = await page.locator('#canvas').screenshot();
  if (process.env.QD_WEB_SHOTS) (await import('node:fs')).writeFileSync(`${process.env.QD_WEB_SHOTS}/${name}.png`, png);
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    // Colours quantised to 4 bits a channel, counted; mean brightness of the corners and middle.
    const seen = new Set();
    let corner = 0, middle = 0, n = 0, m = 0;
    for (let y = 0; y < img.height; y += 4) {
      for (let x = 0; x < img.width; x += 4) {
        const i = (y * img.width + x) * 4;
        seen.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
        const lum = d[i] + d[i + 1] + d[i + 2];
        const cx = x / img.width, cy = y / img.height;
        if ((cx < 0.1 || cx > 0.9) && (cy < 0.06 || cy > 0.94)) { corner += lum; n++; }
        if (Math.abs(cx - 0.5) < 0.1 && Math.abs(cy - 0.5) < 0.1) { middle += lum; m++; }
      }
    }
    return { width: img.width, height: img.height, colours: seen.size, corner: corner / n, middle: middle / m };
  }, png.toString('base64'));
}

// The accept button of the consent dialog, in CSS pixels of the page; null while closed.
async function acceptButton(page) {
  return page.evaluate(() => {
    const x = Module.ccall('qd_consent_accept_x', 'number', [], []);
    const y = Module.ccall('qd_consent_accept_y', 'number', [], []);
    if (x < 0) return null;
    const c = Module.canvas, r = c.getBoundingClientRect();
    return { x: r.left + x * r.width / c.width, y: r.top + (c.height - y) * r.height / c.height };
  });
}

// The site's files by their plain names, as the served page names them.
function servedFiles() {
  const page = fs.readFileSync(path.join(process.env.QD_WEB_SERVED, 'index.html'), 'utf8');
  return JSON.parse(/var build = (\{.*\});/.exec(page)[1]).files;
}

// One plain HTTP request (no decoding): status, headers and the body's length.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      let length = 0;
      response.on('data', (chunk) => { length += chunk.length; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, length }));
    }).on('error', reject);
  });
}

// The build the served site is of (the name of its cache).
const servedBuild = () =>
  /const BUILD = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(process.env.QD_WEB_SERVED, 'sw.js'), 'utf8'))[1];

// Waits until the page is in the hands of a service worker that has finished filling its
// cache and the game's caches are that of `build` alone.
async function offlineReady(page, build) {
  const want = JSON.stringify(['quickdraw-' + build]);
  const deadline = Date.now() + 20000;
  let seen;
  for (;;) {
    seen = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const settled = !!(navigator.serviceWorker.controller && registration && registration.active &&
                         registration.active.state === 'activated' && !registration.installing && !registration.waiting);
      return JSON.stringify({ settled, caches: (await caches.keys()).filter((k) => k.startsWith('quickdraw-')) });
    });
    const { settled, caches } = JSON.parse(seen);
    if (settled && JSON.stringify(caches) === want) return;
    assert.ok(Date.now() < deadline, `the worker of build ${build} took over (${seen})`);
    await page.waitForTimeout(200);
  }
}

// Bytes moved for the page and everything it fetched, from the browser's resource timing.
const bytesMoved = (page) => page.evaluate(() =>
  performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
    .reduce((sum, e) => sum + e.transferSize, 0));

await step('the server sends each file compressed as the browser allows, typed, with its caching rule', async () => {
  const files = servedFiles();
  const cases = [
    // [path, Accept-Encoding, encoding sent, Content-Type, Cache-Control]
    [files['quickdraw.wasm'], 'gzip, deflate, br', 'br', 'application/wasm', /max-age=31536000, immutable/],
    [files['quickdraw.wasm'], 'gzip', 'gzip', 'application/wasm', /immutable/],
    [files['quickdraw.wasm'], 'br;q=0, gzip;q=0.5', 'gzip', 'application/wasm', /immutable/],
    [files['quickdraw.wasm'], '', undefined, 'application/wasm', /immutable/],
    [files['quickdraw.data'], 'br', 'br', 'application/octet-stream', /immutable/],
    [files['quickdraw.js'], 'br', 'br', 'text/javascript; charset=utf-8', /immutable/],
    [files['manifest.webmanifest'], 'br', undefined, 'application/manifest+json', /immutable/],
    [files['icon.svg'], 'br', undefined, 'image/svg+xml', /immutable/],
    ['', 'br', 'br', 'text/html; charset=utf-8', /^no-cache$/],
    ['index.html', 'gzip', 'gzip', 'text/html; charset=utf-8', /^no-cache$/],
    ['sw.js', 'br', 'br', 'text/javascript; charset=utf-8', /^no-cache$/],
  ];
  for (const [name, accept, encoding, type, caching] of cases) {
    const r = await get(`${base}/${name}`, { 'Accept-Encoding': accept });
    const what = `${base}/${name} with "${accept}"`;
    assert.equal(r.status, 200, what);
    assert.equal(r.headers['content-encoding'], encoding, what);
    assert.equal(r.headers['content-type'], type, what);
    assert.match(r.headers['cache-control'], caching, what);
    assert.equal(Number(r.headers['content-length']), r.length, what);
  }
  // Unchanged: a short answer. Outside the site or missing: nothing.
  const page = await get(`${base}/index.html`, { 'Accept-Encoding': 'br' });
  assert.equal((await get(`${base}/index.html`, { 'Accept-Encoding': 'br', 'If-None-Match': page.headers.etag })).status, 304);
  for (const name of ['../README.md', '%2e%2e/README.md', 'nothing.js', '.hidden']) {
    assert.equal((await get(`${base}/${name}`)).status, 404, name);
  }
});

const context = await browser.newContext(phone);

await step('the page loads with no console errors and fills the phone screen at its pixel ratio, turned too', async () => {
  const page = await open(context);
  await firstFrame(page);
  const moved = await bytesMoved(page);
  assert.ok(moved <= 1.6 * 1048576, `a first visit moves ${(moved / 1048576).toFixed(2)} MiB (at most 1.6)`);
  const size = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(await size(), [390 * 3, 844 * 3]);
  // Turned sideways and back: the canvas follows.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => Module.canvas.width === 844 * 3, null, { timeout: 5000 });
  assert.deepEqual(await size(), [844 * 3, 390 * 3]);
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => Module.canvas.width === 390 * 3, null, { timeout: 5000 });
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight), true, 'no page scrolling');
  assert.deepEqual(page.errors, []);
  await page.close();
});

await step('the consent dialog appears, a tap accepts it, the game scene shows and a touch starts the aim', async () => {
  const page = await open(context);
  await firstFrame(page);
  await page.waitForFunction(() => Module.ccall('qd_consent_accept_x', 'number', [], []) >= 0, null, { timeout: 15000 });
  const at = await acceptButton(page);
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForFunction(() => Module.ccall('qd_has_saved', 'number', ['string'], ['EM_KESTR_CONSENT']) === 1,
                             null, { timeout: 10000 });
  await waitForScene(page, 'SampleScene');
  await page.waitForTimeout(1500);
  const plain = await canvasPixels(page, 'game');
  assert.ok(plain.colours > 40, `the game scene shows (${plain.colours} colours)`);
  // The runner stops at the first section; a press there starts the aim: slow motion and a vignette.
  const deadline = Date.now() + 20000;
  let aiming = false;
  while (!aiming && Date.now() < deadline) {
    await page.touchscreen.tap(195, 500);
    await page.waitForTimeout(400);
    aiming = (await call(page, 'qd_time_scale')) < 1;
  }
  assert.ok(aiming, 'a touch started the aim (time scale below 1)');
  const aimed = await canvasPixels(page, 'aim');
  // The menu's dark veil is gone: the course is drawn in the open.
  assert.ok(aimed.middle > plain.middle * 1.3, `the course shows (${aimed.middle} > 1.3 × ${plain.middle})`);
  assert.ok(aimed.colours > 40, `the course shows (${aimed.colours} colours)`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The centre of a widget of the game ("PauseCanvas/Pause/Panel/Haptics") in CSS pixels of
// the page; null while it is not shown.
async function widgetAt(page, path) {
  return page.evaluate((p) => {
    const x = Module.ccall('qd_widget_x', 'number', ['string'], [p]);
    const y = Module.ccall('qd_widget_y', 'number', ['string'], [p]);
    if (x < 0) return null;
    const c = Module.canvas, r = c.getBoundingClientRect();
    return { x: r.left + x * r.width / c.width, y: r.top + (c.height - y) * r.height / c.height };
  }, path);
}

async function tapWidget(page, path) {
  let at = null;
  const deadline = Date.now() + 5000;
  while (!at && Date.now() < deadline) {
    at = await widgetAt(page, path);
    if (!at) await page.waitForTimeout(100);
  }
  assert.ok(at, `${path} is shown`);
  await page.touchscreen.tap(at.x, at.y);
}

await step('with HAPTICS on a press vibrates the phone (navigator.vibrate), switched off nothing does', async () => {
  const phoneWithVibration = await browser.newContext(phone);
  // Headless Chromium has no vibrator: the page's navigator.vibrate records what it is asked.
  await phoneWithVibration.addInitScript(() => {
    window.qdVibrations = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      value(pattern) { window.qdVibrations.push(pattern); return true; },
    });
  });
  try {
    const page = await open(phoneWithVibration);
    await firstFrame(page);
    await page.waitForFunction(() => Module.ccall('qd_consent_accept_x', 'number', [], []) >= 0, null, { timeout: 15000 });
    const accept = await acceptButton(page);
    await page.touchscreen.tap(accept.x, accept.y);
    await waitForScene(page, 'SampleScene');
    const vibrations = () => page.evaluate(() => window.qdVibrations);
    // On (as a new game starts): the runner stops at the first section and the first press
    // of the aim ticks.
    const deadline = Date.now() + 20000;
    while ((await vibrations()).length === 0 && Date.now() < deadline) {
      await page.touchscreen.tap(195, 500);
      await page.waitForTimeout(300);
    }
    const felt = await vibrations();
    assert.ok(felt.length > 0, 'a press made no vibration');
    assert.deepEqual(felt[0], [12], 'a press ticks with the selection pattern');

    // Off, through the pause panel's switch.
    await tapWidget(page, 'PauseCanvas/PauseButton');
    await tapWidget(page, 'PauseCanvas/Pause/Panel/Haptics');
    await page.waitForFunction(() => Module.ccall('qd_saved_int', 'number', ['string', 'number'], ['HapticsOn', 1]) === 0,
                               null, { timeout: 5000 });
    await tapWidget(page, 'PauseCanvas/Pause/Panel/ResumeButton');
    await page.evaluate(() => { window.qdVibrations = []; });
    let aimed = false;
    for (let i = 0; i < 16; i++) {
      await page.touchscreen.tap(195, 500);
      await page.waitForTimeout(300);
      aimed = aimed || (await call(page, 'qd_time_scale')) < 1;
    }
    assert.ok(aimed, 'the presses reached the game (the aim started)');
    assert.deepEqual(await vibrations(), [], 'haptics switched off, yet the phone vibrated');
    assert.deepEqual(page.errors, []);
  } finally {
    await phoneWithVibration.close();
  }
});

await step('the character screen works by touch: open it, step through the characters, close it', async () => {
  const page = await open(context);
  await firstFrame(page);
  await waitForScene(page, 'SampleScene');  // consent was given in an earlier step
  const text = (path) => page.evaluate((p) => Module.ccall('qd_text', 'string', ['string'], [p]), path);
  await tapWidget(page, 'GameCanvas/StartMenu/CharacterButton');
  await page.waitForFunction(() => Module.ccall('qd_widget_x', 'number', ['string'], ['GameCanvas/Character/NextButton']) >= 0,
                             null, { timeout: 5000 });
  await page.waitForTimeout(600);  // the screen has faded in
  const first = await text('GameCanvas/Character/Card/Name');
  assert.ok(first.length > 0, 'the character screen names a character');
  await tapWidget(page, 'GameCanvas/Character/NextButton');
  await page.waitForTimeout(200);
  const second = await text('GameCanvas/Character/Card/Name');
  assert.notEqual(second, first, 'a tap on ">" shows the next character');
  assert.match(await text('GameCanvas/Character/Card/Status'), /LOCKED: NEEDS \d+ TOTAL/);
  await tapWidget(page, 'GameCanvas/Character/PreviousButton');
  await page.waitForTimeout(200);
  assert.equal(await text('GameCanvas/Character/Card/Name'), first);
  await tapWidget(page, 'GameCanvas/Character/CloseButton');
  await page.waitForFunction(() => Module.ccall('qd_widget_x', 'number', ['string'], ['GameCanvas/StartMenu/CharacterButton']) >= 0 &&
                                   Module.ccall('qd_widget_x', 'number', ['string'], ['GameCanvas/Character']) < 0,
                             null, { timeout: 5000 });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The consent dialog (or, once accepted, the game scene) drawn on the canvas.
async function gameDraws(page) {
  await firstFrame(page);
  await page.waitForFunction(() => Module.ccall('qd_consent_accept_x', 'number', [], []) >= 0 ||
                                   Module.ccall('qd_scene', 'string', [], []) === 'SampleScene',
                             null, { timeout: 15000 });
  await page.waitForTimeout(300);
  const shown = await canvasPixels(page, 'offline');
  assert.ok(shown.colours > 10, `the game draws (${shown.colours} colours)`);
}

await step('after one visit the game loads with no network', async () => {
  const offline = await browser.newContext(phone);
  try {
    const page = await open(offline);
    await firstFrame(page);
    await offlineReady(page, servedBuild());
    await offline.setOffline(true);
    await page.reload();
    await gameDraws(page);
    assert.deepEqual(page.errors, []);
  } finally {
    await offline.close();
  }
});

if (!smoke) {
  await step('a new build with one file changed is picked up by one reload online, and replaces the old', async () => {
    const built = process.env.QD_WEB_BUILT, served = process.env.QD_WEB_SERVED;
    const pack = (from) => execFileSync('python3', ['scripts/web-pack.py', from, served]);
    const changed = fs.mkdtempSync(path.join(os.tmpdir(), 'qd-build-'));
    const updating = await browser.newContext(phone);
    try {
      const page = await open(updating);
      await firstFrame(page);
      await offlineReady(page, servedBuild());
      const oldFiles = servedFiles();

      fs.cpSync(built, changed, { recursive: true });
      fs.appendFileSync(path.join(changed, 'icon.svg'), '<!-- another build -->\n');
      pack(changed);
      const newFiles = servedFiles();
      assert.notEqual(newFiles['icon.svg'], oldFiles['icon.svg']);

      await page.reload();
      await firstFrame(page);
      const icon = await page.evaluate(() => document.querySelector('link[rel=icon]').getAttribute('href'));
      assert.equal(icon, newFiles['icon.svg'], 'the page of the new build');
      // Nothing of the old build mixed in: every file the page fetched is the new build's.
      const names = new Set(Object.values(newFiles).concat(['', 'index.html', 'sw.js']));
      const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
      for (const url of fetched) assert.ok(names.has(new URL(url).pathname.slice(1)), `${url} is of the new build`);
      // The new build's worker takes over and its cache replaces the old one ...
      await offlineReady(page, servedBuild());
      // ... and holds the new page, offline.
      await updating.setOffline(true);
      await page.reload();
      await gameDraws(page);
      assert.equal(await page.evaluate(() => document.querySelector('link[rel=icon]').getAttribute('href')),
                   newFiles['icon.svg'], 'offline: the new build\'s page');
      assert.deepEqual(page.errors, []);
    } finally {
      await updating.close();
      pack(built);
      fs.rmSync(changed, { recursive: true, force: true });
    }
  });

  await step('a hidden tab stops the game; back in play it comes up with the pause panel', async () => {
    const page = await open(context);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const frames = () => call(page, 'qd_frames');
    await waitForScene(page, 'SampleScene');
    await page.waitForTimeout(1500);
    // Into play: the first press at the first stop starts the aim.
    const deadline = Date.now() + 20000;
    while ((await call(page, 'qd_time_scale')) >= 1 && Date.now() < deadline) {
      await page.touchscreen.tap(195, 500);
      await page.waitForTimeout(400);
    }
    assert.ok((await call(page, 'qd_time_scale')) < 1, 'in the aim');
    assert.equal(await call(page, 'qd_paused'), 0);
    await setHidden(true);
    await page.waitForTimeout(200);
    const stopped = await frames();
    await page.waitForTimeout(800);
    assert.equal(await frames(), stopped, 'no frames while hidden');
    await setHidden(false);
    await page.waitForTimeout(800);
    assert.ok((await frames()) > stopped, 'frames again once shown');
    assert.equal(await call(page, 'qd_paused'), 1, 'the pause panel is up');
    assert.equal(await call(page, 'qd_time_scale'), 0, 'the game stands still');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await step('?autoplay=1&levels=1&seed=1 solves level 0 and the page reports it', async () => {
    const page = await open(context, '?autoplay=1&levels=1&seed=1');
    await page.waitForFunction(() => /levels solved/.test(document.body.dataset.autoplay || ''), null,
                               { timeout: 180000 });
    const report = await page.evaluate(() => document.body.dataset.autoplay);
    assert.match(report, /^autoplay: 1 of 1 levels solved/m);
    await page.waitForFunction(() => Module.qdSaves > 0, null, { timeout: 5000 });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await step('a reload keeps MaxPassedLevel and skips the dialog', async () => {
    const page = await open(context);
    await firstFrame(page);
    assert.ok((await call(page, 'qd_saved_int', 'number', ['MaxPassedLevel', -1], ['string', 'number'])) >= 1);
    await waitForScene(page, 'SampleScene');
    assert.equal(await acceptButton(page), null, 'no consent dialog');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await step('where storage is refused the game plays with a note clear of pause and score, which a tap hides', async () => {
    const refusing = await browser.newContext(phone);
    await refusing.addInitScript(() => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
    try {
      const page = await open(refusing);
      await firstFrame(page);
      const note = page.locator('#note');
      assert.match(await note.textContent(), /progress is not kept/);
      assert.equal(await note.isVisible(), true);
      await page.waitForFunction(() => Module.ccall('qd_consent_accept_x', 'number', [], []) >= 0, null, { timeout: 15000 });
      const at = await acceptButton(page);
      await page.touchscreen.tap(at.x, at.y);
      await waitForScene(page, 'SampleScene');
      await page.waitForTimeout(1500);
      await page.touchscreen.tap(195, 500);  // into play: the HUD comes up
      // The widgets' rectangles in CSS pixels of the page (from the top-left).
      const widget = (path) => page.evaluate((p) => {
        const s = Module.ccall('qd_widget_rect', 'string', ['string'], [p]);
        if (!s) return null;
        const [x, y, w, h] = s.split(' ').map(Number);
        const c = Module.canvas, box = c.getBoundingClientRect(), k = box.width / c.width;
        return { x: box.left + x * k, y: box.top + (c.height - y - h) * k, width: w * k, height: h * k };
      }, path);
      let pause = null;
      for (let i = 0; i < 30 && !pause; i++) { await page.waitForTimeout(200); pause = await widget('PauseCanvas/PauseButton'); }
      const score = await widget('GameCanvas/HUD/Score');
      assert.ok(pause && score, 'the pause button and the score are up');
      const box = await note.boundingBox();
      const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      assert.ok(apart(box, pause), `the note ${JSON.stringify(box)} is clear of "II" ${JSON.stringify(pause)}`);
      assert.ok(apart(box, score), `the note ${JSON.stringify(box)} is clear of the score ${JSON.stringify(score)}`);
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await page.waitForTimeout(200);
      assert.equal(await note.isVisible(), false, 'a tap hides the note');
      assert.deepEqual(page.errors, []);
    } finally {
      await refusing.close();
    }
  });

  await step('without WebGL 2 the page says so', async () => {
    const plain = await browser.newContext(phone);
    await plain.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    const page = await plain.newPage();
    await page.goto(base + '/');
    assert.match(await page.locator('#problem').textContent(), /needs WebGL 2/);
    await plain.close();
  });
}

await browser.close();
console.log(failures === 0 ? 'browser tests: all passed' : `browser tests: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
