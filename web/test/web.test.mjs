// The browser build as a player meets it: a landscape phone with a touch screen at 3x density,
// in the system's Chromium, served from 127.0.0.1. The steps run in order on one page, as one
// visit: load, tap to start, the title screen, play, background, reload, offline.
//   node --test web/test/            (scripts/test-web builds first and runs this)
// BUILD_WEB names the build folder (default: build-web/ of the clone); CHROMIUM the browser
// (default: chromium on PATH); RESULTS where the screenshot and the measurements go.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { PIXEL_PHONE, launchChromium } from './chromium.mjs';
import { serve } from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const clone = path.resolve(here, '..', '..');
const buildDir = path.resolve(process.env.BUILD_WEB || path.join(clone, 'build-web'));
const results = path.resolve(process.env.RESULTS || path.join(buildDir, 'test-results'));
const PREFS = '/libsdl/Starlance/Starlance/prefs.txt';
const FIRST_VISIT_LIMIT = 6 * 1000 * 1000;  // bytes on the wire, compressed
// A landscape phone (CSS pixels); the title's START control sits at the middle, a little low.
const PHONE = { width: 915, height: 412 };
const START_BUTTON = { x: 0.5, y: 0.555 };

let server, browser, context, page, cdp, scratch;
const logs = [];
const problems = [];

/// Waits until the console has shown a line matching `pattern` after position `from`.
async function waitForLog(pattern, from = 0, timeout = 30000) {
  const t0 = Date.now();
  for (;;) {
    const hit = logs.slice(from).find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() - t0 > timeout) throw new Error(`no log line ${pattern} in:\n${logs.slice(from).join('\n')}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

const stats = () => page.evaluate(() => ({ ...Module.starlanceStats, now: performance.now() }));

async function waitForFrames(n, timeout = 30000) {
  const start = (await stats()).frames;
  await page.waitForFunction((want) => Module.starlanceStats.frames >= want, start + n, { timeout, polling: 50 });
}

async function tapStartCover() {
  await page.waitForSelector('#start.ready', { timeout: 60000 });
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2);
  await page.waitForSelector('#start', { state: 'detached' });
}

async function touch(type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 8, radiusY: 8, force: 1 })),
  });
}

/// Pixel statistics of a screenshot, worked out in a blank page of its own window.
async function measure(png, region) {
  return scratch.evaluate(async ({ data, region }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const r = region || { x0: 0, x1: 1, y0: 0, y1: 1 };
    const x0 = Math.floor(r.x0 * img.width), x1 = Math.floor(r.x1 * img.width);
    const y0 = Math.floor(r.y0 * img.height), y1 = Math.floor(r.y1 * img.height);
    const px = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
    let lit = 0;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4) {
      const [R, G, B] = [px[i], px[i + 1], px[i + 2]];
      if (0.3 * R + 0.59 * G + 0.11 * B > 60) lit++;
      colours.add((R >> 4) << 8 | (G >> 4) << 4 | (B >> 4));
    }
    const n = px.length / 4;
    return { lit: lit / n, colours: colours.size };
  }, { data: png.toString('base64'), region });
}

before(async () => {
  mkdirSync(results, { recursive: true });
  server = await serve(buildDir);
  browser = await launchChromium();
  context = await browser.newContext({
    viewport: PHONE,
    ...PIXEL_PHONE,
    serviceWorkers: 'allow',
  });
  page = await context.newPage();
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('crash', () => problems.push('the page crashed'));
  cdp = await context.newCDPSession(page);
  // Screenshots are measured in a window of their own: a second tab would send the game's
  // tab to the background, where the browser slows its frames down.
  scratch = await (await browser.newContext()).newPage();
  await page.bringToFront();
});

after(async () => {
  writeFileSync(path.join(results, 'console.txt'), logs.join('\n') + '\n');
  await browser?.close();
  await server?.close();
});

describe('Starlance in a phone\'s browser', () => {
  it('loads within the first-visit budget, installable, and waits for a tap', async () => {
    await page.goto(server.url);
    await page.waitForSelector('#start.ready', { timeout: 60000 });
    // The service worker keeps the build; its copies come from the browser's cache (304s).
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    const sent = server.stats.bytes;
    console.log(`first visit: ${(sent / 1e6).toFixed(2)} MB over ${server.stats.requests.length} requests`);
    writeFileSync(path.join(results, 'first-visit.json'), JSON.stringify(server.stats, null, 1));
    assert.ok(sent <= FIRST_VISIT_LIMIT, `the first visit sent ${sent} bytes`);

    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const m = await (await fetch(link.href)).json();
      const icons = await Promise.all(m.icons.map(async (i) => {
        const img = new Image();
        img.src = new URL(i.src, link.href);
        await img.decode();
        return { sizes: i.sizes, real: `${img.naturalWidth}x${img.naturalHeight}` };
      }));
      return { display: m.display, orientation: m.orientation, icons };
    });
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.deepEqual(manifest.icons.map((i) => i.sizes), manifest.icons.map((i) => i.real));
    assert.ok(manifest.icons.some((i) => i.sizes === '512x512'));

    const canvas = await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction);
    assert.equal(canvas, 'none');
    assert.equal(await page.evaluate(() => Module.starlanceStats.frames), 0, 'nothing runs before the tap');
  });

  it('starts on a tap and shows the title screen at the screen\'s density', async () => {
    const from = logs.length;
    await tapStartCover();
    await waitForLog(/^seed \d+/, from);
    await waitForFrames(20);
    // The tap unlocked sound, and the game plays through that context.
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 10000 });
    await page.waitForFunction(() => Module.SDL2.audio !== undefined, null, { timeout: 10000 });
    // Every device pixel, or (while frames run over budget) no fewer than 1.5 per CSS pixel.
    const density = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
    assert.ok(density >= 1.5 && density <= 3, `the canvas draws ${density} device pixels per CSS pixel`);
    const title = await measure(await page.screenshot({ scale: 'css' }));
    assert.ok(title.lit > 0.05 && title.colours > 200, `the title screen is drawn (${JSON.stringify(title)})`);
  });

  it('enters the game from the title\'s start control, its advertisement loading', async () => {
    const from = logs.length;
    await page.touchscreen.tap(PHONE.width * START_BUTTON.x, PHONE.height * START_BUTTON.y);
    // The ship's first frame logs the corners of its play area.
    await waitForLog(/^\(-8\.0, -3\.5, 0\.0\)$/, from);
    await waitForLog(/^\(8\.0, 3\.5, 0\.0\)$/, from);
    // The simulated advertising service works without its thread here: its interstitial
    // loads a second later, delivered at the start of a frame.
    await waitForLog(/^HandleAdLoaded event received$/, from);
    await waitForFrames(30);
  });

  it('steers the ship with a touch drag anywhere on the screen', async () => {
    // The game says where its ship is (a cyan planet behind it would fool a look at the pixels).
    const shipY = () => page.evaluate(() =>
      Module.ccall('starlance_object_screen', 'number', ['string', 'number'], ['Player', 1]));
    const before = await shipY();
    assert.ok(!Number.isNaN(before), 'the ship is in play');

    const x = PHONE.width * 0.7, y0 = PHONE.height * 0.75, y1 = PHONE.height * 0.35;
    await touch('touchStart', [[x, y0]]);
    for (let i = 1; i <= 12; i++) {
      await touch('touchMove', [[x, y0 + ((y1 - y0) * i) / 12]]);
      await waitForFrames(1);
    }
    await waitForFrames(2);
    // The ship follows the finger's way, held inside its play area.
    const up = before - (await shipY());
    const wanted = Math.min(y0 - y1, before - PHONE.height * 0.06);
    await page.screenshot({ path: path.join(results, 'game.png') });
    await touch('touchEnd', []);
    assert.ok(up > wanted - 2, `the ship went up ${up.toFixed(0)} px for a drag of ${(y0 - y1).toFixed(0)} px`);
    const shot = await measure(await page.screenshot({ scale: 'css' }));
    assert.ok(shot.lit > 0.03 && shot.colours > 200, `the game is drawn (${JSON.stringify(shot)})`);
  });

  it('stops its frames while the tab is hidden, and goes on when it is back', async () => {
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(200);
    const a = (await stats()).frames;
    await page.waitForTimeout(800);
    const b = (await stats()).frames;
    await setHidden(false);
    assert.equal(b, a, 'no frame ran in the background');
    await waitForFrames(10, 10000);
  });

  it('measures frame rate and game work per frame, with the CPU as is and slowed 4x', async () => {
    const figures = {};
    for (const rate of [1, 4]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      await page.waitForTimeout(1000);
      const a = await stats();
      await page.waitForTimeout(5000);
      const b = await stats();
      const frames = b.frames - a.frames;
      figures[`${rate}x`] = {
        fps: +(frames / ((b.now - a.now) / 1000)).toFixed(1),
        workMsPerFrame: +((b.workMs - a.workMs) / Math.max(frames, 1)).toFixed(2),
      };
      assert.ok(frames > 0, `frames ran at ${rate}x`);
    }
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    console.log('frames:', JSON.stringify(figures));
    writeFileSync(path.join(results, 'frames.json'), JSON.stringify(figures, null, 1) + '\n');
  });

  it('keeps the store on IndexedDB through a reload, and the back key reaches the game', async () => {
    // The stage start stored the progress; wait for its copy to reach IndexedDB.
    await page.waitForFunction(
      () => Module.starlanceStore.syncs > 0 && !Module.starlanceStore.running, null, { timeout: 20000 });
    const stored = await page.evaluate((f) => FS.readFile(f, { encoding: 'utf8' }), PREFS);
    assert.match(stored, /"Stage"/);

    await page.reload();
    await page.waitForSelector('#start.ready', { timeout: 60000 });
    const reread = await page.evaluate((f) => FS.readFile(f, { encoding: 'utf8' }), PREFS);
    assert.equal(reread, stored);

    const from = logs.length;
    await tapStartCover();
    await waitForFrames(20);
    // On the title screen the back key quits, as on a phone; the page then offers a new start.
    await page.keyboard.press('Escape');
    await waitForLog(/^ButtonQuit$/, from);
    await page.waitForSelector('#problem.shown', { timeout: 10000 });
    assert.ok(!logs.slice(from).some((l) => /could not be (read|saved|written)|damaged/.test(l)));
  });

  it('plays without a network after the first visit; the back gesture reaches the game too', async () => {
    await context.setOffline(true);
    try {
      await page.reload();
      await page.waitForSelector('#start.ready', { timeout: 60000 });
      const from = logs.length;
      await tapStartCover();
      await waitForFrames(20);
      await page.evaluate(() => history.back());
      await waitForLog(/^ButtonQuit$/, from);
    } finally {
      await context.setOffline(false);
    }
  });

  it('ran without page errors', () => {
    const aborts = logs.filter((l) => /^(Aborted|abort|RuntimeError|exception thrown)/i.test(l));
    assert.deepEqual([...problems, ...aborts], []);
  });
});
