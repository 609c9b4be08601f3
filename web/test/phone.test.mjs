// The browser build on a phone, past the first start: drags that steer 1:1 at any frame rate,
// an upright phone, a new version deployed, the back key, leaving and coming back, the size of
// a first visit, sound and frame rate on a slow phone.
//   node --test web/test/phone.test.mjs     (scripts/test-web builds first and runs it)
// BUILD_WEB, CHROMIUM and RESULTS as for web.test.mjs.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, promises as fs, readdirSync, readFileSync, rmSync, statSync, utimesSync,
         writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { PIXEL_PHONE, launchChromium } from './chromium.mjs';
import { serve } from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const clone = path.resolve(here, '..', '..');
const buildDir = path.resolve(process.env.BUILD_WEB || path.join(clone, 'build-web'));
const results = path.resolve(process.env.RESULTS || path.join(buildDir, 'test-results'));
const FIRST_VISIT_BYTES = 3 * 1000 * 1000;  // gzip -9 of every file served
const LANDSCAPE = { width: 915, height: 412 };
const UPRIGHT = { width: 412, height: 915 };
const START_BUTTON_Y = 0.555;
const PREFS = '/libsdl/Starlance/Starlance/prefs.txt';  // the title's START, as a share of the game's height
const figures = {};

let browser;
const problems = [];

/// A phone: its own context (store, service worker, history), one page with a console log.
async function phone(name, viewport = LANDSCAPE) {
  const context = await browser.newContext({
    viewport,
    ...PIXEL_PHONE,
    serviceWorkers: 'allow',
  });
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('crash', () => problems.push('the page crashed'));
  const cdp = await context.newCDPSession(page);
  const p = { context, page, cdp, logs, viewport };
  p.waitForLog = async (pattern, from = 0, timeout = 30000) => {
    const t0 = Date.now();
    for (;;) {
      const hit = logs.slice(from).find((l) => pattern.test(l));
      if (hit) return hit;
      if (Date.now() - t0 > timeout) throw new Error(`no log line ${pattern} in:\n${logs.slice(from).join('\n')}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  p.frames = () => page.evaluate(() => Module.starlanceStats.frames);
  p.waitForFrames = async (n, timeout = 30000) => {
    const want = (await p.frames()) + n;
    await page.waitForFunction((w) => Module.starlanceStats.frames >= w, want, { timeout, polling: 20 });
  };
  p.tapCover = async () => {
    await page.waitForSelector('#start.ready', { timeout: 60000 });
    await page.touchscreen.tap(p.viewport.width / 2, p.viewport.height / 2);
    await page.waitForSelector('#start', { state: 'detached' });
  };
  p.touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y]) => ({ x, y, id: 0, radiusX: 8, radiusY: 8, force: 1 })),
  });
  /// Where the ship is on the game's screen (CSS pixels), or null.
  p.ship = () => page.evaluate(() => {
    const at = (axis) => Module.ccall('starlance_object_screen', 'number', ['string', 'number'], ['Player', axis]);
    const x = at(0), y = at(1);
    return Number.isNaN(x) ? null : { x, y };
  });
  /// The ship once the page has handed the game every event it holds: the same place two
  /// frames running (a browser may hand a burst of moves on over a few frames).
  p.settledShip = async () => {
    let last = await p.ship(), same = 0;
    for (let i = 0; i < 60 && same < 2; i++) {
      await p.waitForFrames(1);
      const now = await p.ship();
      same = now && last && now.x === last.x && now.y === last.y ? same + 1 : 0;
      last = now;
    }
    return last;
  };
  p.paused = () => page.evaluate(() => ({
    menu: Module.ccall('starlance_active', 'number', ['string'], ['menuSet']) === 1,
    timeScale: Module.ccall('starlance_time_scale', 'number', [], []),
  }));
  p.setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  p.close = async () => {
    writeFileSync(path.join(results, `phone-${name}-console.txt`), logs.join('\n') + '\n');
    await context.close();
  };
  return p;
}

/// The game from the cover into play: the ship's first frame logs its play area's corners.
async function enterGame(p, url, startAt, store) {
  await p.page.goto(url);
  const from = p.logs.length;
  if (store) {
    // The player's store as the game writes it: its end line carries the CRC-32 of the rest.
    const body = ['starlance-prefs 1', ...store].join('\n') + '\n';
    const text = body + `end ${zlib.crc32(body).toString(16).padStart(8, '0')}\n`;
    await p.page.waitForSelector('#start.ready', { timeout: 60000 });
    await p.page.evaluate(({ file, text }) => {
      FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
      FS.writeFile(file, text);
    }, { file: PREFS, text });
  }
  await p.tapCover();
  await p.waitForLog(/^seed \d+/, from);
  await p.waitForFrames(20);
  if (startAt) await p.page.touchscreen.tap(startAt.x, startAt.y);
  await p.waitForLog(/^\(8\.0, 3\.5, 0\.0\)$/, from);
  await p.waitForFrames(10);
}

/// Pixel statistics of rows y0..y1 (shares of the height) of a screenshot.
async function rows(p, y0, y1) {
  const png = await p.page.screenshot({ scale: 'css' });
  return p.page.evaluate(async ({ data, y0, y1 }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const top = Math.floor(y0 * img.height), bottom = Math.floor(y1 * img.height);
    const px = g.getImageData(0, top, img.width, bottom - top).data;
    let lit = 0;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4) {
      if (0.3 * px[i] + 0.59 * px[i + 1] + 0.11 * px[i + 2] > 60) lit++;
      colours.add((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
    }
    return { lit: lit / (px.length / 4), colours: colours.size };
  }, { data: png.toString('base64'), y0, y1 });
}

before(async () => {
  mkdirSync(results, { recursive: true });
  browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
});

after(async () => {
  writeFileSync(path.join(results, 'phone.json'), JSON.stringify(figures, null, 1) + '\n');
  console.log('phone:', JSON.stringify(figures));
  await browser?.close();
});

describe('a first visit', () => {
  it('downloads at most 3 MB, gzip -9 of every file served, with compressed copies beside them', () => {
    const sizes = {};
    let total = 0;
    const walk = (dir) => {
      for (const entry of readdirSync(dir, { withFileTypes: true })) {
        const file = path.join(dir, entry.name);
        const rel = path.relative(buildDir, file);
        if (entry.isDirectory()) {
          if (rel !== 'test-results') walk(file);
        } else if (!/\.(gz|br)$/.test(entry.name)) {
          const raw = readFileSync(file);
          const n = zlib.gzipSync(raw, { level: 9 }).length;
          sizes[rel] = n;
          total += n;
          if (/\.(html|js|wasm|data|webmanifest)$/.test(entry.name)) {
            assert.deepEqual(zlib.gunzipSync(readFileSync(file + '.gz')), raw, `${rel}.gz is the file`);
            assert.deepEqual(zlib.brotliDecompressSync(readFileSync(file + '.br')), raw, `${rel}.br is the file`);
          }
        }
      }
    };
    walk(buildDir);
    figures.firstVisit = { bytes: total, files: sizes };
    assert.ok(total <= FIRST_VISIT_BYTES, `a first visit is ${total} bytes: ${JSON.stringify(sizes)}`);
  });
});

describe('in play', () => {
  let server, p;
  before(async () => {
    server = await serve(buildDir);
    p = await phone('play');
  });
  after(async () => {
    await p?.close();
    await server?.close();
  });

  it('moves the ship 1:1 with every drag, whenever its moves reach the game, at 1x and 4x slow-down', async () => {
    const x = LANDSCAPE.width * 0.7;
    const step = 2, moves = 50;
    // The whole drag sent at once, touch-down and lift included (it reaches the game within a
    // frame or two, coalesced); moves in bursts a frame apart, a few milliseconds apart, or with
    // the first on a frame of its own.
    const send = (k) => p.touch('touchMove', [[x, p.dragY + p.dragDir * step * k]]);
    const cadences = [
      async (start) => {
        await Promise.all([start, ...Array.from({ length: moves }, (_, i) => send(i + 1)), p.touch('touchEnd', [])]);
      },
      async () => {
        for (let k = 0; k < moves; k += 10) {
          await Promise.all(Array.from({ length: 10 }, (_, i) => send(k + i + 1)));
          await p.waitForFrames(1);
        }
      },
      async () => {
        const sent = [];
        for (let k = 1; k <= moves; k++) {
          sent.push(send(k));
          await new Promise((r) => setTimeout(r, 3));
        }
        await Promise.all(sent);
      },
      async () => {
        await send(1);
        await p.waitForFrames(1);
        await Promise.all(Array.from({ length: moves - 1 }, (_, i) => send(i + 2)));
        await p.waitForFrames(1);
      },
    ];
    figures.drags = {};
    for (const rate of [1, 4]) {
      // The ship unharmed and the boss at once, a fight of its own for each rate (it lasts
      // about 40 s): nothing but the drags moves the ship.
      // A still camera: a shaking one moves the ship's screen under the finger.
      await enterGame(p, server.url + '?scene=BossCheck', null, ['int "ScreenShake" 0']);
      await p.cdp.send('Emulation.setCPUThrottlingRate', { rate });
      const misses = [];
      let worst = 0;
      const t0 = Date.now();
      let from = await p.settledShip();
      for (let i = 0; i < 50; i++) {
        assert.ok(from, 'the ship is in play');
        const dir = from.y > LANDSCAPE.height / 2 ? -1 : 1;
        p.dragDir = dir;
        p.dragY = LANDSCAPE.height / 2 - dir * 60;
        const start = p.touch('touchStart', [[x, p.dragY]]);
        if (i % cadences.length) await start;
        await cadences[i % cadences.length](start);
        if (i % cadences.length) await p.touch('touchEnd', []);
        const to = await p.settledShip();
        assert.ok(to, `the ship is in play after drag ${i} at ${rate}x`);
        const off = Math.max(Math.abs(to.y - from.y - dir * step * moves), Math.abs(to.x - from.x));
        worst = Math.max(worst, off);
        if (off > 2) misses.push({ drag: i, cadence: i % cadences.length, moved: +(to.y - from.y).toFixed(1) });
        from = to;
      }
      figures.drags[`${rate}x`] = { worstPx: +worst.toFixed(2), misses: misses.length, seconds: (Date.now() - t0) / 1000 };
      assert.deepEqual(misses, [], `drags of ${step * moves} px at ${rate}x that the ship did not follow`);
    }
    await p.cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  });

  it('comes back from a hidden tab to the in-game menu, paused', async () => {
    assert.equal((await p.paused()).menu, false);
    await p.setHidden(true);
    await p.page.waitForTimeout(300);
    await p.setHidden(false);
    await p.waitForFrames(5);
    assert.deepEqual(await p.paused(), { menu: true, timeScale: 0 });
  });

  it('keeps sound going without underruns at 4x slow-down on a busy page', async () => {
    // Every block the game's audio node asks for is timed: one asked for after its time to
    // play has passed is an underrun, heard as a click. Nodes of smaller blocks run beside it,
    // silent, for comparison.
    await p.page.evaluate(() => {
      const context = Module.SDL2.audioContext;
      // A node's blocks are due one block's time apart; the page has one block's time in
      // hand (the node plays one while the next is filled): a block asked for later than that
      // is played unfilled.
      const watch = (node) => {
        const block = (node.bufferSize / context.sampleRate) * 1000;
        const seen = { size: node.bufferSize, blocks: 0, late: 0, worstMs: 0 };
        let due = 0;
        const inner = node.onaudioprocess;
        node.onaudioprocess = (e) => {
          const now = performance.now();
          seen.blocks++;
          if (!due) due = now;
          const lateBy = now - due;
          seen.worstMs = Math.max(seen.worstMs, Math.round(lateBy));
          if (lateBy > block) {
            seen.late++;
            due = now;  // the device played on: count from here
          }
          due = Math.max(due, now - block) + block;
          if (inner) inner.call(node, e);
          else e.outputBuffer.getChannelData(0).fill(0);
        };
        return seen;
      };
      const mute = context.createGain();
      mute.gain.value = 0;
      mute.connect(context.destination);
      window.underruns = { game: watch(Module.SDL2.audio.scriptProcessorNode), others: [] };
      for (const size of [1024, 2048, 4096]) {
        const node = context.createScriptProcessor(size, 0, 2);
        node.connect(mute);
        window.underruns.others.push(watch(node));
      }
      // A busy page: other work holds the main thread 40 ms of every 100.
      window.busy = setInterval(() => {
        const t = performance.now();
        while (performance.now() - t < 40) { /* busy */ }
      }, 100);
    });
    await p.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await p.page.waitForTimeout(8000);
    await p.cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const seen = await p.page.evaluate(() => {
      clearInterval(window.busy);
      return window.underruns;
    });
    figures.audio = seen;
    assert.ok(seen.game.blocks > 10, `the game's sound ran (${JSON.stringify(seen.game)})`);
    assert.equal(seen.game.late, 0, `underruns: ${JSON.stringify(seen)}`);
  });

  it('draws fewer device pixels when frames run over budget at 4x, never under 1.5, and more with room', async () => {
    const sample = async (ms) => {
      const a = await p.page.evaluate(() => ({ f: Module.starlanceStats.frames, t: performance.now() }));
      await p.page.waitForTimeout(ms);
      const b = await p.page.evaluate(() => ({
        f: Module.starlanceStats.frames, t: performance.now(), w: Module.canvas.width,
        css: Module.canvas.getBoundingClientRect().width,
      }));
      return { fps: +((b.f - a.f) * 1000 / (b.t - a.t)).toFixed(1), density: +(b.w / b.css).toFixed(2) };
    };
    const density = () => p.page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
    const run = {};
    await p.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    // Side by side: every device pixel held, then the page left to choose.
    await p.page.evaluate(() => {
      Module.starlanceDensity.manual = true;
      Module.starlanceDensity.set(1);
    });
    await p.page.waitForTimeout(500);
    run.full4x = await sample(4000);
    await p.page.evaluate(() => { Module.starlanceDensity.manual = false; });
    await p.page.waitForTimeout(6000);
    run.adaptive4x = await sample(4000);
    await p.cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    figures.density = run;
    assert.ok(run.adaptive4x.density >= 1.5 && run.adaptive4x.density <= 3, JSON.stringify(run));
    if (run.full4x.fps < 45) assert.ok(run.adaptive4x.density < 3, `slow frames lowered the density: ${JSON.stringify(run)}`);

    // The rule, one second's frame rate at a time: down in steps to 1.5 while slow, up a step
    // after 4 s with room, and after a raise that does not hold, a longer wait before the next.
    await p.page.evaluate(() => {
      const d = Module.starlanceDensity;
      d.manual = true;
      d.set(1);
      Object.assign(d, { roomy: 0, wait: 4, raisedAt: -100 });  // the rule as at the start
    });
    const feed = (rates) => p.page.evaluate((r) => {
      for (const fps of r) Module.starlanceDensity.observe(fps);
      return +(3 * Module.starlanceDensity.scale).toFixed(2);
    }, rates);
    assert.equal(await feed(Array(8).fill(60)), 3);
    assert.equal(await feed([30]), 2.4);
    assert.equal(await feed(Array(6).fill(30)), 1.5);
    assert.equal(await feed(Array(3).fill(60)), 1.5);
    assert.equal(await feed([60]), 1.88);
    assert.equal(await feed([30]), 1.5, 'a raise that does not hold');
    assert.equal(await feed(Array(7).fill(60)), 1.5, 'waits twice as long');
    assert.equal(await feed([60]), 1.88);
    assert.equal(await feed(Array(40).fill(60)), 3);
    await p.page.waitForFunction(() => Module.canvas.width === 3 * 915, null, { timeout: 10000 });
    await p.page.evaluate(() => { Module.starlanceDensity.observe(30); });
    await p.page.waitForFunction(() => Math.abs(Module.canvas.width - 2.4 * 915) <= 1, null, { timeout: 10000 });
    assert.ok(Math.abs(await density() - 2.4) < 0.01, 'the canvas follows the density');
    await p.page.evaluate(() => { Module.starlanceDensity.manual = false; });
  });
});

describe('upright', () => {
  let server, p;
  before(async () => {
    server = await serve(buildDir);
    p = await phone('upright', UPRIGHT);
  });
  after(async () => {
    await p?.close();
    await server?.close();
  });

  it('plays the landscape game in a band across the middle, with the hint, from a tap', async () => {
    await p.page.goto(server.url);
    await p.page.waitForSelector('#start.ready', { timeout: 60000 });
    assert.ok(await p.page.isVisible('#start .hint'), 'the start cover says to turn the phone');
    const band = { h: Math.floor(UPRIGHT.width * 3 / 4) };
    band.y = Math.floor((UPRIGHT.height - band.h) / 2);
    await enterGame(p, server.url, { x: UPRIGHT.width / 2, y: band.y + START_BUTTON_Y * band.h });
    const middle = await rows(p, (band.y + 10) / UPRIGHT.height, (band.y + band.h - 10) / UPRIGHT.height);
    const below = await rows(p, (band.y + band.h + 10) / UPRIGHT.height, 1);
    figures.upright = { middle, below };
    assert.ok(middle.colours > 100, `the game fills the band (${JSON.stringify(middle)})`);
    assert.ok(below.lit < 0.01 && below.colours < 8, `below the band is dark (${JSON.stringify(below)})`);
  });

  it('opens the in-game menu, paused, when the phone turns mid-game', async () => {
    assert.equal((await p.paused()).menu, false);
    await p.page.setViewportSize(LANDSCAPE);
    await p.waitForFrames(5);
    assert.deepEqual(await p.paused(), { menu: true, timeScale: 0 });
  });
});

describe('the back key', () => {
  let server, p;
  before(async () => {
    server = await serve(buildDir);
    p = await phone('back');
  });
  after(async () => {
    await p?.close();
    await server?.close();
  });

  it('is the game\'s back key while it runs, and leaves the page once it has quit', async () => {
    await p.page.goto('about:blank');
    await p.page.goto(server.url);
    const from = p.logs.length;
    await p.tapCover();
    await p.waitForFrames(20);
    const depth = await p.page.evaluate(() => history.length);
    // On the title screen the back key quits the game; the page stays, offering a new start.
    await p.page.evaluate(() => history.back());
    await p.waitForLog(/^ButtonQuit$/, from);
    await p.page.waitForSelector('#problem.shown', { timeout: 10000 });
    await p.page.waitForTimeout(300);
    assert.ok(p.page.url().startsWith(server.url), 'the back that quit the game stays on the page');
    assert.ok(await p.page.evaluate(() => history.length) <= depth, 'no history entry added after the game closed');
    await p.page.goBack();
    assert.equal(p.page.url(), 'about:blank', 'the next back leaves the page');
  });
});

/// A server as simple as Python's http.server: Last-Modified and If-Modified-Since, no
/// Cache-Control, so a browser keeps what it fetched for a while by its own rule of thumb.
async function plainServer() {
  const state = { root: null, requests: [] };
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const server = http.createServer(async (req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(state.root, path.normalize(name));
    let st;
    try {
      st = statSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const modified = new Date(Math.floor(st.mtimeMs / 1000) * 1000);
    const since = req.headers['if-modified-since'] ? new Date(req.headers['if-modified-since']) : null;
    const status = since && modified <= since ? 304 : 200;
    state.requests.push({ url: name, status });
    res.writeHead(status, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                            'Last-Modified': modified.toUTCString() });
    res.end(status === 200 ? await fs.readFile(file) : undefined);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  state.url = `http://127.0.0.1:${server.address().port}/`;
  state.close = () => new Promise((r) => server.close(r));
  return state;
}

describe('a new version deployed', () => {
  let server, p, scratch;
  before(async () => {
    scratch = mkdtempSync(path.join(os.tmpdir(), 'starlance-update-'));
    // Build A as built; build B the same with its own marks in its page, its script and its
    // service worker's name. A is two days old, B one: the browser holds A's files for hours.
    const day = 24 * 3600;
    for (const [name, age] of [['a', 2 * day], ['b', day]]) {
      const dir = path.join(scratch, name);
      cpSync(buildDir, dir, { recursive: true, filter: (f) => !/test-results|\.(gz|br)$/.test(f) });
      if (name === 'b') {
        const edit = (file, fn) => writeFileSync(path.join(dir, file), fn(readFileSync(path.join(dir, file), 'utf8')));
        edit('index.html', (s) => s.replace('<title>', '<meta name="starlance-build" content="B">\n<title>'));
        edit('starlance.js', (s) => s + '\nwindow.starlanceBuildMark = "B";\n');
        edit('sw.js', (s) => s.replace(/const BUILD = 'starlance-([0-9a-f]+)'/, 'const BUILD = \'starlance-$1b\''));
      }
      const when = Date.now() / 1000 - age;
      const stamp = (d) => {
        for (const e of readdirSync(d, { withFileTypes: true })) {
          const f = path.join(d, e.name);
          if (e.isDirectory()) stamp(f);
          utimesSync(f, when, when);
        }
      };
      stamp(dir);
    }
    server = await plainServer();
    server.root = path.join(scratch, 'a');
    p = await phone('update');
  });
  after(async () => {
    await p?.close();
    await server?.close();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  it('fills its cache from the network, says it is ready, and comes at the next start, whole', async () => {
    const { page } = p;
    await page.goto(server.url);
    await page.waitForSelector('#start.ready', { timeout: 60000 });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    await p.tapCover();
    await p.waitForFrames(10);

    // B is deployed while A plays: A's page stays, and says B is ready.
    server.root = path.join(scratch, 'b');
    server.requests.length = 0;
    const from = p.logs.length;
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await p.waitForLog(/^page: a new version is ready/, from);
    assert.ok(await page.isVisible('#update.shown'), 'the page says a new version is ready');
    await p.waitForFrames(10);
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=starlance-build]')), null,
      'the game that plays goes on as it started');
    for (const file of ['/index.html', '/starlance.js', '/starlance.wasm', '/starlance.data', '/sw.js']) {
      assert.ok(server.requests.some((r) => r.url === file && r.status === 200), `${file} came from the network`);
    }

    // The next start is B's, whole. (A start that catches the worker's hand-over half way
    // sees A once more, and starts again.)
    let fresh = false;
    for (let start = 0; start < 3 && !fresh; start++) {
      await page.goto(server.url).catch(() => {});
      await page.waitForTimeout(1000);
      fresh = await page.evaluate(() => document.querySelector('meta[name=starlance-build]') !== null)
        .catch(() => false);
    }
    assert.ok(fresh, 'the next start is the new version');
    await page.waitForSelector('#start.ready', { timeout: 60000 });
    const seen = await page.evaluate(async () => {
      const names = await caches.keys();
      const kept = await caches.open(names[0]);
      const js = await (await kept.match('starlance.js')).text();
      const html = await (await kept.match('index.html')).text();
      return { names, mark: window.starlanceBuildMark, js: js.includes('starlanceBuildMark'),
               html: html.includes('starlance-build') };
    });
    figures.update = { caches: seen.names.length, requests: server.requests.length };
    assert.equal(seen.names.length, 1, `the old build's cache is gone (${seen.names})`);
    assert.match(seen.names[0], /b$/);
    assert.deepEqual({ mark: seen.mark, js: seen.js, html: seen.html }, { mark: 'B', js: true, html: true });
  });
});

describe('the whole visit', () => {
  it('ran without page errors', () => {
    assert.deepEqual(problems, []);
  });
});
