// The web build's budgets in headless Chromium on this machine (run by bench/web_budget.sh):
// the first frame after navigation, and the frame rate of steady play in a 390×844 phone
// viewport at device scale 3.
//   node web_budget.mjs URL
import { createRequire } from 'node:module';

const require = createRequire(process.env.QD_NODE_MODULES + '/');
const { chromium } = require('playwright-core');
const base = process.argv[2];

const browser = await chromium.launch({
  executablePath: process.env.QD_CHROMIUM || '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// First frame: the game's own "first frame" line, in ms since navigation; the median of 5
// fresh loads (the browser's cache warm after the first, as on a second visit).
const firsts = [];
for (let i = 0; i < 5; i++) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(base + '/');
  await page.waitForFunction(() => window.Module && Module.qdFirstFrameMs !== undefined, null, { timeout: 30000 });
  firsts.push(await page.evaluate(() => Module.qdFirstFrameMs));
  await context.close();
}
firsts.sort((a, b) => a - b);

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
const fps1 = await steadyFps(1), fps3 = await steadyFps(3);
await browser.close();

console.log(`first frame after navigation: median ${firsts[2].toFixed(0)} ms (of ${firsts.map((t) => t.toFixed(0)).join(', ')})`);
console.log(`steady play, 390x844: ${fps1.toFixed(1)} frames per second at scale 1, ${fps3.toFixed(1)} at scale 3`);
