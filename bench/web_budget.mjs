// The web build's budgets in headless Chromium on this machine (run by bench/web_budget.sh):
// the first frame after navigation, the way to the first aim, and the frame rate of steady
// play in a 390×844 phone viewport at device scale 3.
//   node web_budget.mjs URL [start|play]   (only the start's figures, or only play's)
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

// Steady play: the bot plays the game scene; game frames counted over 10 s once it runs,
// at device scale 1 and 3.
async function steadyFps(deviceScaleFactor) {
  const context = await browser.newContext({ ...phone, deviceScaleFactor });
  const page = await context.newPage();
  await page.goto(base + '/?autoplay=1&levels=3&seed=1');
  await page.waitForFunction(() => window.Module && Module.qdFirstFrameMs !== undefined, null, { timeout: 30000 });
  await page.waitForTimeout(3000);
  const frames = () => page.evaluate(() => Module.ccall('qd_frames', 'number', [], []));
  const f0 = await frames(), t0 = Date.now();
  await page.waitForTimeout(10000);
  const fps = ((await frames()) - f0) / ((Date.now() - t0) / 1000);
  await context.close();
  return fps;
}
const fps1 = part === 'start' ? 0 : await steadyFps(1), fps3 = part === 'start' ? 0 : await steadyFps(3);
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
  console.log(`steady play, 390x844: ${fps1.toFixed(1)} frames per second at scale 1, ${fps3.toFixed(1)} at scale 3`);
}
