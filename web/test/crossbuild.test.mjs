// One simulation in both builds: the browser's math table is the native one bit for bit; a run
// the pilot plays in Chromium replays natively to the browser's own trace; a native recording
// is watched in the browser (paused and at 2x on the way) to the native trace; F5 downloads
// the run, and a replay dropped on the page is watched without touching the player's store.
//   node --test web/test/crossbuild.test.mjs      (scripts/test-web builds first)
// BUILD_WEB, CHROMIUM and RESULTS as for web.test.mjs; NATIVE names the native build folder
// (default: build/dev of the clone), WEB_BUILD the wasm build folder (default: build/web).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchChromium, openStartedPage } from './chromium.mjs';
import { serve } from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const clone = path.resolve(here, '..', '..');
const buildDir = path.resolve(process.env.BUILD_WEB || path.join(clone, 'build-web'));
const results = path.resolve(process.env.RESULTS || path.join(buildDir, 'test-results'));
const nativeDir = path.resolve(process.env.NATIVE || path.join(clone, 'build', 'dev'));
const wasmDir = path.resolve(process.env.WEB_BUILD || path.join(clone, 'build', 'web'));
const nativeGame = path.join(nativeDir, 'starlance');
const PREFS = '/libsdl/Starlance/Starlance/prefs.txt';
// A landscape phone at 1x density: the game's screen is the same as at 3x, and the software
// rasteriser keeps up on a small machine.
const PHONE = { width: 915, height: 412 };
const SECONDS = 60;
const BROWSER_SEED = 424242;
const NATIVE_SEED = 20270102;

/// A trace's lines without their real times, which no two runs share.
const withoutRealTime = (text) => text.split('\n').filter((l) => l !== '').map((l) => l.replace(/,"rt":[-+0-9.e]+/, ''));

/// Fails on the first line that differs, showing it from both sides.
function assertSameTrace(actual, expected, what) {
  const a = withoutRealTime(actual), e = withoutRealTime(expected);
  const n = Math.min(a.length, e.length);
  for (let i = 0; i < n; i++)
    if (a[i] !== e[i]) assert.fail(`${what}: line ${i + 1} differs\n  got:  ${a[i]}\n  want: ${e[i]}`);
  assert.equal(a.length, e.length, `${what}: ${a.length} lines against ${e.length}`);
  assert.ok(n > 100, `${what}: only ${n} lines`);
}

let server, browser, scratch;
const problems = [];

const openPage = (query) => openStartedPage(browser, server.url + query, PHONE, problems, { acceptDownloads: true });

/// Waits for the run in `page` to end (a time limit, or the watched replay's last frame).
async function runEnds(page, seconds) {
  await page.waitForFunction(() => Module.starlanceReplay.ended, null, { timeout: seconds * 1000, polling: 250 });
}

const readFile = (page, file) => page.evaluate((f) => FS.readFile(f, { encoding: 'utf8' }), file);

before(async () => {
  mkdirSync(results, { recursive: true });
  scratch = mkdtempSync(path.join(os.tmpdir(), 'starlance-crossbuild-'));
  server = await serve(buildDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

describe('one simulation in the browser and natively', () => {
  it('computes the same math table, bit for bit', () => {
    // Into files: a program that exits at once may leave part of what it wrote to a pipe unread.
    const table = (file, command, args) => {
      const fd = openSync(file, 'w');
      try {
        execFileSync(command, args, { stdio: ['ignore', fd, 'inherit'] });
      } finally {
        closeSync(fd);
      }
      return readFileSync(file, 'utf8');
    };
    const native = table(path.join(results, 'math-native.txt'), path.join(nativeDir, 'tools', 'math_table'), []);
    const web = table(path.join(results, 'math-browser.txt'), 'node', [path.join(wasmDir, 'math_table.js')]);
    const a = web.split('\n'), b = native.split('\n');
    const differ = a.map((l, i) => [l, b[i]]).filter(([x, y]) => x !== y);
    assert.ok(b.length > 30000, `the table has ${b.length} lines`);
    assert.deepEqual(differ.slice(0, 10), [], `${differ.length} lines differ (browser, native)`);
    assert.equal(a.length, b.length);
  });

  it(`replays natively a run the pilot played for ${SECONDS} s in the browser, to the browser's trace`, async () => {
    const { context, page } = await openPage(`?scene=GameScene&autoplay&seed=${BROWSER_SEED}&seconds=${SECONDS}&trace&record`);
    await runEnds(page, SECONDS * 4);
    const trace = await readFile(page, '/starlance/trace.jsonl');
    const replay = await readFile(page, '/starlance/run.replay');
    await context.close();
    writeFileSync(path.join(results, 'browser.jsonl'), trace);
    writeFileSync(path.join(results, 'browser.replay'), replay);
    assert.match(replay, /^starlance-replay 1\nversion \S+\nseed 424242\nscene GameScene\nautoplay 1\nads window\n/);
    assert.match(replay, /^\d+ dt \S+$/m, 'the browser\'s frame times are in it');

    const again = path.join(results, 'browser.native.jsonl');
    execFileSync(nativeGame, ['--headless', '--replay', path.join(results, 'browser.replay'), '--trace', again]);
    assertSameTrace(readFileSync(again, 'utf8'), trace, 'the native replay of the browser\'s run');
  });

  it(`plays a native recording of ${SECONDS} s with a boss in the browser, paused and at 2x, to the native trace`, async () => {
    const recorded = path.join(results, 'native.replay'), nativeTrace = path.join(results, 'native.jsonl');
    execFileSync(nativeGame, ['--headless', '--autoplay', '--scene', 'BossCheck', '--seed', String(NATIVE_SEED),
      '--seconds', String(SECONDS), '--prefs', path.join(scratch, 'prefs.txt'), '--record', recorded,
      '--trace', nativeTrace]);
    const expected = readFileSync(nativeTrace, 'utf8');
    assert.match(expected, /"clip":"warning"/, 'the recorded run meets a boss');

    const { context, page } = await openPage('?replay=test-results/native.replay&trace');
    await page.waitForFunction(() => Module.starlanceStats.frames > 120, null, { timeout: 60000 });
    await page.keyboard.press('Space');  // pause
    const paused = await page.evaluate(() => Module.starlanceStats.frames);
    await page.waitForTimeout(1000);
    assert.equal(await page.evaluate(() => Module.starlanceStats.frames), paused, 'no frame ran while paused');
    await page.screenshot({ path: path.join(results, 'replay-paused.png') });
    await page.keyboard.press('Space');  // on again
    await page.keyboard.press('f');  // at double speed
    await runEnds(page, SECONDS * 3);
    const trace = await readFile(page, '/starlance/trace.jsonl');
    const store = await page.evaluate((f) => FS.analyzePath(f).exists, PREFS);
    await context.close();
    writeFileSync(path.join(results, 'native.browser.jsonl'), trace);
    assertSameTrace(trace, expected, 'the browser\'s play of the native recording');
    assert.equal(store, false, 'watching wrote no store of the player\'s');
  });

  it('downloads the run on F5, and watches a replay dropped on the page without touching the store', async () => {
    const { context, page, logs } = await openPage('');
    await page.waitForFunction(() => Module.starlanceStats.frames > 60, null, { timeout: 60000 });
    const [download] = await Promise.all([page.waitForEvent('download', { timeout: 20000 }), page.keyboard.press('F5')]);
    assert.match(download.suggestedFilename(), /^starlance-\d{8}-\d{6}\.replay$/);
    const saved = path.join(results, 'f5.replay');
    await download.saveAs(saved);
    const said = /^Replay saved to starlance-\d{8}-\d{6}\.replay \(\d+ frames\)/;
    for (let i = 0; i < 100 && !logs.some((l) => said.test(l)); i++) await page.waitForTimeout(100);
    assert.ok(logs.some((l) => said.test(l)), logs.join('\n'));
    execFileSync(nativeGame, ['--headless', '--replay', saved, '--trace', path.join(scratch, 'f5.jsonl')]);

    // The title's run stored its settings; a dropped replay is watched and leaves them be.
    const before = await page.evaluate((f) => (FS.analyzePath(f).exists ? FS.readFile(f, { encoding: 'utf8' }) : null), PREFS);
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'dropped.replay'));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
    }, readFileSync(saved, 'utf8'));
    await page.waitForFunction(() => Module.starlanceReplay.watching, null, { timeout: 10000 });
    await runEnds(page, 60);
    await page.waitForSelector('#problem.shown', { timeout: 10000 });
    assert.match(await page.textContent('#problem'), /The replay is over/);
    const afterwards = await page.evaluate((f) => (FS.analyzePath(f).exists ? FS.readFile(f, { encoding: 'utf8' }) : null), PREFS);
    await context.close();
    assert.equal(afterwards, before);
  });

  it('ran without page errors', () => {
    assert.deepEqual(problems, []);
  });
});
