// WATCH REPLAY on the settings pages of the browser build: it opens the page's file chooser; a
// cancelled chooser or a file that is no replay leaves the game going on as it was, and the run
// that pressed it replays natively to the browser's own trace; that replay, chosen from the
// game's settings page, is watched to its end under the REPLAY banner (its own presses of WATCH
// REPLAY opening no chooser) and leaves the player's store be.
//   node --test web/test/watch.test.mjs      (scripts/test-web builds first)
// BUILD_WEB, CHROMIUM and RESULTS as for web.test.mjs; NATIVE names the native build folder
// (default: build/dev of the clone).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchChromium, openStartedPage } from './chromium.mjs';
import { serve } from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const clone = path.resolve(here, '..', '..');
const buildDir = path.resolve(process.env.BUILD_WEB || path.join(clone, 'build-web'));
const results = path.resolve(process.env.RESULTS || path.join(buildDir, 'test-results'));
const nativeGame = path.join(path.resolve(process.env.NATIVE || path.join(clone, 'build', 'dev')), 'starlance');
const PREFS = '/libsdl/Starlance/Starlance/prefs.txt';
const PHONE = { width: 915, height: 412 };

const withoutRealTime = (text) => text.split('\n').filter((l) => l !== '').map((l) => l.replace(/,"rt":[-+0-9.e]+/, ''));

let server, browser;
const problems = [];

const openPage = (query) => openStartedPage(browser, server.url + query, PHONE, problems);

/// Taps the middle of the game's control `name` once it shows.
async function tap(page, name) {
  const at = await page.waitForFunction((n) => {
    const p = Module.ccall('starlance_ui_screen', 'number', ['string', 'number'], [n, 0]);
    const q = Module.ccall('starlance_ui_screen', 'number', ['string', 'number'], [n, 1]);
    return Number.isNaN(p) ? null : [p, q];
  }, name, { timeout: 30000, polling: 100 });
  const [x, y] = await at.jsonValue();
  await page.touchscreen.tap(x, y);
}

const shows = (page, name) =>
  page.waitForFunction((n) => Module.ccall('starlance_active', 'number', ['string'], [n]) === 1, name,
                       { timeout: 30000, polling: 100 });

/// Taps WATCH REPLAY and answers the file chooser it opens with `files`.
async function watchReplay(page, files) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser', { timeout: 20000 }),
                                       tap(page, 'WatchReplayButton')]);
  await chooser.setFiles(files);
}

/// Waits until `count` more frames have run: the game goes on.
async function goesOn(page, count) {
  const from = await page.evaluate(() => Module.starlanceStats.frames);
  await page.waitForFunction((f) => Module.starlanceStats.frames > f, from + count, { timeout: 30000, polling: 100 });
}

/// Waits until the console has said `pattern` `times` times in all.
async function said(logs, pattern, times = 1) {
  const count = () => logs.filter((l) => pattern.test(l)).length;
  for (let i = 0; i < 100 && count() < times; i++) await new Promise((r) => setTimeout(r, 100));
  assert.equal(count(), times, `${pattern} in\n${logs.join('\n')}`);
}
const REFUSED = /^page: .*not a replay.*; it is not watched, the game goes on$/;

const readStore = (page) =>
  page.evaluate((f) => (FS.analyzePath(f).exists ? FS.readFile(f, { encoding: 'utf8' }) : null), PREFS);

before(async () => {
  mkdirSync(results, { recursive: true });
  server = await serve(buildDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe('WATCH REPLAY on the settings pages', () => {
  it('leaves the game going on after a cancelled chooser or a file that is no replay, and replays natively', async () => {
    // A link to a file that is no replay: the game the player tapped for starts instead. Its 30 s
    // leave room for the steps below on a slow machine (they take a few seconds here).
    const { context, page, logs } = await openPage('?replay=manifest.webmanifest&seed=808&seconds=30&trace&record');
    await said(logs, REFUSED);
    await page.waitForSelector('#notice.shown', { timeout: 5000 });
    await tap(page, 'SettingsButton');
    await shows(page, 'WatchReplayButton');
    await page.screenshot({ path: path.join(results, 'watch-title-settings.png') });

    await watchReplay(page, []);
    await said(logs, /^page: no replay was chosen; the game goes on$/);
    await goesOn(page, 30);

    await watchReplay(page, { name: 'notes.replay', mimeType: 'text/plain', buffer: Buffer.from('my best run\n') });
    await said(logs, REFUSED, 2);
    await page.waitForSelector('#notice.shown', { timeout: 5000 });
    await goesOn(page, 30);
    assert.equal(await page.evaluate(() => Module.starlanceReplay.watching), false);
    await shows(page, 'ConfigMenuSet');  // still on the settings page, as the player left it

    await page.waitForFunction(() => Module.starlanceReplay.ended, null, { timeout: 120000, polling: 250 });
    const trace = await page.evaluate(() => FS.readFile('/starlance/trace.jsonl', { encoding: 'utf8' }));
    const replay = await page.evaluate(() => FS.readFile('/starlance/run.replay', { encoding: 'utf8' }));
    await context.close();
    writeFileSync(path.join(results, 'watch.browser.jsonl'), trace);
    writeFileSync(path.join(results, 'watch.browser.replay'), replay);
    assert.match(replay, /\nads window\nchooser 1\nsize /, 'the replay says its settings page had WATCH REPLAY');
    assert.equal(trace.split('Replay to watch: choosing its file').length - 1, 2, 'both presses are in the trace');

    // Natively the recorded taps land on WATCH REPLAY again: the same trace, and no chooser.
    const again = path.join(results, 'watch.native.jsonl');
    execFileSync(nativeGame, ['--headless', '--replay', path.join(results, 'watch.browser.replay'), '--trace', again]);
    assert.deepEqual(withoutRealTime(readFileSync(again, 'utf8')), withoutRealTime(trace));
  });

  it('watches a replay chosen from the game\'s settings page to its end, its own taps opening no chooser', async () => {
    // The run above pressed WATCH REPLAY twice: watched, its taps press it again, and must not ask.
    const chosen = path.join(results, 'watch.browser.replay');
    const frames = Number(/\nend (\d+)\n/.exec(readFileSync(chosen, 'utf8'))[1]);
    const { context, page, logs } = await openPage('?scene=GameScene');
    await tap(page, 'PauseButton');
    await tap(page, 'SettingsButton');
    await shows(page, 'WatchReplayButton');
    await page.screenshot({ path: path.join(results, 'watch-game-settings.png') });
    const store = await readStore(page);
    assert.match(store ?? '', /Stage/, 'the game stored its progress');

    await watchReplay(page, chosen);
    let asked = 0;
    page.on('filechooser', () => asked++);
    await page.waitForFunction(() => Module.starlanceReplay.watching, null, { timeout: 20000 });
    const watchedFrom = logs.length;
    await page.keyboard.press('f');  // at double speed
    await page.waitForFunction(() => Module.starlanceStats.frames > 60, null, { timeout: 30000 });
    await page.screenshot({ path: path.join(results, 'watch-chosen.png') });
    await page.waitForFunction(() => Module.starlanceReplay.ended, null, { timeout: 120000, polling: 250 });
    await page.waitForSelector('#problem.shown', { timeout: 10000 });
    assert.match(await page.textContent('#problem'), /The replay is over/);
    assert.equal(await page.evaluate(() => Module.starlanceStats.frames), frames, 'every recorded frame was watched');
    const pressed = logs.slice(watchedFrom).filter((l) => l === 'Replay to watch: choosing its file');
    assert.equal(pressed.length, 2, logs.join('\n'));
    assert.equal(asked, 0, 'the replay\'s own presses of WATCH REPLAY opened a chooser');
    assert.equal(await readStore(page), store);
    await context.close();
  });

  it('ran without page errors', () => {
    assert.deepEqual(problems, []);
  });
});
