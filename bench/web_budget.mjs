// The web build's budgets in headless Chromium on this machine (run by bench/web_budget.sh):
// the first frame after navigation, the way to the first aim, and the frame rate of steady
// play in a 390×844 phone viewport at device scale 3.
//   node web_budget.mjs URL [start|play]   (only the start's figures, or only play's)
//   QD_PLAY_QUERY=scene-scale=0.6           more of the page's query for steady play
import { createRequire } from 'node:module';

const require = createRequire(process.env.QD_NODE_MODULES + '/');
const { chromium } = require('playwright-core');
const base = process.argv[2];
const part = process.argv[3] || 'all';

const browser = await chromium.launch({
  executablePath: process.env.QD_CHROMIUM || '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Cold loads (a fresh browser profile each: nothing cached, no service worker), 5 of them:
//  - first frame: the game's own "first frame" line, in ms since navigation;
//  - accept to start screen: from the tap on the consent dialog's Accept to the first
//    animation frame in which the start screen is up and waits for its tap;
//  - first aim possible: from navigation to the first frame in which a press would start
//    the aim (the dialog accepted at once, the start screen tapped at once).
// Then a returning player's load in the same profile (consent stored, the files in the
// service worker's cache): navigation to the start screen and to the first aim possible.
// The page's own watcher notes the moments at its animation frames.
function watchStart() {
  window.qdMarks = {};
  document.addEventListener('pointerdown', () => { if (!qdMarks.tap) qdMarks.tap = performance.now(); }, true);
  const ask = (name) => { try { return Module.ccall(name, 'number', [], []) === 1; } catch (e) { return false; } };
  const watch = () => {
    if (window.Module && Module.calledRun) {
      if (qdMarks.scene === undefined && Module.ccall('qd_scene', 'string', [], []) === 'SampleScene') {
        qdMarks.scene = performance.now();
      }
      if (qdMarks.start === undefined && ask('qd_start_screen_up')) qdMarks.start = performance.now();
      if (qdMarks.aim === undefined && ask('qd_aim_possible')) qdMarks.aim = performance.now();
    }
    if (qdMarks.aim === undefined) requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}
const firsts = [], toScene = [], toStart = [], toAim = [], backToStart = [], backToAim = [];
for (let i = 0; i < (part === 'play' ? 0 : 5); i++) {
  const context = await browser.newContext(phone);
  await context.addInitScript(watchStart);
  const page = await context.newPage();
  await page.goto(base + '/');
  await page.waitForFunction(() => { try { return Module.ccall('qd_consent_accept_x', 'number', [], []) >= 0; } catch (e) { return false; } },
                             null, { timeout: 30000, polling: 50 });
  const at = await page.evaluate(() => {
    const x = Module.ccall('qd_consent_accept_x', 'number', [], []), y = Module.ccall('qd_consent_accept_y', 'number', [], []);
    const c = Module.canvas, r = c.getBoundingClientRect();
    return { x: r.left + x * r.width / c.width, y: r.top + (c.height - y) * r.height / c.height };
  });
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForFunction(() => qdMarks.start !== undefined, null, { timeout: 30000, polling: 50 });
  await page.touchscreen.tap(195, 500);  // the start screen's tap
  await page.waitForFunction(() => qdMarks.aim !== undefined, null, { timeout: 30000, polling: 50 });
  const marks = await page.evaluate(() => ({ first: Module.qdFirstFrameMs, ...qdMarks }));
  firsts.push(marks.first);
  toStart.push(marks.start - marks.tap);
  toScene.push(marks.scene - marks.tap);
  toAim.push(marks.aim);
  await page.reload();
  await page.waitForFunction(() => qdMarks.aim !== undefined, null, { timeout: 30000, polling: 50 });
  const back = await page.evaluate(() => qdMarks);
  backToStart.push(back.start);
  backToAim.push(back.aim);
  await context.close();
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const show = (list) => `median ${median(list).toFixed(0)} ms (of ${list.map((t) => t.toFixed(0)).join(', ')})`;

// Steady play: the bot plays the game scene; over 10 s once it runs, the game frames
// counted and the time between animation frames (all of a frame's callbacks run together,
// the game's among them), at device scale 1 and 3; and the scale the 3D view was drawn at.
function watchFrames() {
  window.qdFrameMs = [];
  let last;
  const tick = (now) => {
    if (window.qdTiming && last !== undefined) qdFrameMs.push(now - last);
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}
async function steadyPlay(deviceScaleFactor) {
  const context = await browser.newContext({ ...phone, deviceScaleFactor });
  await context.addInitScript(watchFrames);
  const page = await context.newPage();
  await page.goto(base + '/?autoplay=1&levels=3&seed=1' + (process.env.QD_PLAY_QUERY ? '&' + process.env.QD_PLAY_QUERY : ''));
  await page.waitForFunction(() => window.Module && Module.qdFirstFrameMs !== undefined, null, { timeout: 30000 });
  await page.waitForTimeout(3000);
  const frames = () => page.evaluate(() => Module.ccall('qd_frames', 'number', [], []));
  const scale = () => page.evaluate(() => Module.ccall('qd_scene_scale', 'number', [], []));
  const f0 = await frames(), t0 = Date.now();
  await page.evaluate(() => { window.qdTiming = true; });
  const scales = [];
  for (let i = 0; i < 10; i++) {
    await page.waitForTimeout(1000);
    scales.push(await scale());
  }
  const fps = ((await frames()) - f0) / ((Date.now() - t0) / 1000);
  const ms = (await page.evaluate(() => qdFrameMs)).sort((a, b) => a - b);
  await context.close();
  const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * ms.length))];
  return { fps, medianFps: 1000 / at(0.5), p95: at(0.95), scales };
}
const play1 = part === 'start' ? null : await steadyPlay(1), play3 = part === 'start' ? null : await steadyPlay(3);
await browser.close();

if (part !== 'play') {
  console.log(`first frame after navigation: ${show(firsts)}`);
  console.log(`accept tap to the game scene running: ${show(toScene)}`);
  console.log(`accept tap to start screen: ${show(toStart)} (goal 1500)`);
  console.log(`navigation to first aim possible: ${show(toAim)} (goal 3000)`);
  console.log(`returning player (consent stored), navigation to start screen: ${show(backToStart)}`);
  console.log(`returning player, navigation to first aim possible: ${show(backToAim)} (goal 3000)`);
}
if (part !== 'start') {
  for (const [scale, p] of [[1, play1], [3, play3]]) {
    console.log(`steady play, 390x844 at scale ${scale}: ${p.fps.toFixed(1)} frames per second, median frame ` +
                `${(1000 / p.medianFps).toFixed(1)} ms (${p.medianFps.toFixed(1)} fps), p95 ${p.p95.toFixed(1)} ms; ` +
                `3D view drawn at ${p.scales.map((s) => s.toFixed(1)).join(' ')} (once a second)`);
  }
}
