// The browser build played from a desktop's keyboard, as a player without a touch screen meets
// it: Return on the cover and on the title's START, the arrows steer, Space bombs, Escape opens
// the menu that the arrows and Return walk.
//   node --test web/test/keys.test.mjs     (scripts/test-web runs it after the phone's test)
// BUILD_WEB names the build folder (default: build-web/ of the clone); CHROMIUM the browser.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './chromium.mjs';
import { serve } from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const clone = path.resolve(here, '..', '..');
const buildDir = path.resolve(process.env.BUILD_WEB || path.join(clone, 'build-web'));
const results = path.resolve(process.env.RESULTS || path.join(buildDir, 'test-results'));
const DESK = { width: 960, height: 540 };

let server, browser, page, scratch;
const logs = [];
const problems = [];

async function waitForLog(pattern, from = 0, timeout = 30000) {
  const t0 = Date.now();
  for (;;) {
    if (logs.slice(from).some((l) => pattern.test(l))) return;
    if (Date.now() - t0 > timeout) throw new Error(`no log line ${pattern} in:\n${logs.slice(from).join('\n')}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function waitForFrames(n) {
  const start = await page.evaluate(() => Module.starlanceStats.frames);
  await page.waitForFunction((want) => Module.starlanceStats.frames >= want, start + n, { timeout: 30000, polling: 50 });
}

/// The screen's lit share, and where the ship's pale cyan hull is (a share of the height).
async function look() {
  const png = await page.screenshot();
  return scratch.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    let light = 0, hull = 0, hullY = 0;
    for (let i = 0; i < px.length; i += 4) {
      const [R, G, B] = [px[i], px[i + 1], px[i + 2]];
      light += (R + G + B) / 765;
      const x = (i / 4) % img.width;
      if (x > img.width * 0.18 && x < img.width * 0.45 && G > 215 && B > 225 && R > 120 && R < G - 25) {
        hull++;
        hullY += Math.floor(i / 4 / img.width);
      }
    }
    return { light: light / (px.length / 4), hull, y: hull ? hullY / hull / img.height : null };
  }, png.toString('base64'));
}

async function shipAt() {
  // The game says where its ship is: a look at the pixels takes the HUD's cyan bar, or a cyan
  // planet behind the ship, for a part of it.
  const y = await page.evaluate(() =>
    Module.ccall('starlance_object_screen', 'number', ['string', 'number'], ['Player', 1]) / innerHeight);
  assert.ok(!Number.isNaN(y), 'the ship is in play');
  return y;
}

before(async () => {
  mkdirSync(results, { recursive: true });
  server = await serve(buildDir);
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: DESK, serviceWorkers: 'block' });
  page = await context.newPage();
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => problems.push(e.message));
  scratch = await (await browser.newContext()).newPage();
  await page.bringToFront();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe('Starlance in a desktop browser, by keys', () => {
  it('starts from the cover and the title by Return', async () => {
    await page.goto(server.url);
    await page.waitForSelector('#start.ready', { timeout: 60000 });
    await page.keyboard.press('Enter');
    await page.waitForSelector('#start', { state: 'detached' });
    await waitForLog(/^seed \d+/);
    await waitForFrames(20);
    const from = logs.length;
    await page.keyboard.press('Enter');  // START has the focus
    await waitForLog(/^\(8\.0, 3\.5, 0\.0\)$/, from);
    await waitForFrames(30);
  });

  it('steers the ship up while the up arrow is held, and bombs on Space', async () => {
    const before = await shipAt();
    await page.keyboard.down('ArrowUp');
    await page.waitForTimeout(400);
    await waitForFrames(10);
    await page.keyboard.up('ArrowUp');
    await waitForFrames(10);
    const after = await shipAt();
    assert.ok(before - after > 0.08, `the ship went from ${before.toFixed(3)} to ${after.toFixed(3)} of the height`);

    const dark = (await look()).light;
    await page.keyboard.press('Space');
    await waitForFrames(4);
    const lit = (await look()).light;
    await page.screenshot({ path: path.join(results, 'keys-bomb.png') });
    assert.ok(lit > dark + 0.3, `the bomb's flash lit the screen (${dark.toFixed(2)} to ${lit.toFixed(2)})`);
  });

  it('opens the menu on Escape and walks it by arrows and Return', async () => {
    await waitForFrames(70);  // the flash is over
    const from = logs.length;
    await page.keyboard.press('Escape');
    await waitForFrames(5);
    await page.keyboard.press('ArrowDown');  // CONTINUE, then SETTINGS under it
    await page.keyboard.press('Enter');
    await waitForFrames(5);
    await page.screenshot({ path: path.join(results, 'keys-settings.png') });
    await page.keyboard.press('Escape');  // and the back key closes the menu again
    await waitForFrames(5);
    assert.ok(!logs.slice(from).some((l) => /^UI: /.test(l)), logs.slice(from).join('\n'));
    assert.deepEqual(problems, []);
  });
});
