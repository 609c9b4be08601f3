// Where the browser tests find Chromium (CHROMIUM when set, else Debian's chromium on PATH) and
// how they start it.
import { execFileSync } from 'node:child_process';

import { chromium } from 'playwright-core';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('no chromium on PATH; install Debian\'s chromium (scripts/setup-web) or set CHROMIUM');
}

/// Chromium, headless, with `extraArgs` after the flags every test needs. This machine's network
/// is closed: no background traffic, no updates. WebGL runs on the software rasteriser, as there
/// is no GPU.
export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extraArgs],
  });
}

/// A phone-shaped page of `browser` at `url`, its game started by a tap on the start cover; the
/// page's console lines gather in `logs`, its errors and a crash in `problems`.
export async function openStartedPage(browser, url, viewport, problems, contextOptions = {}) {
  const context = await browser.newContext({ viewport, isMobile: true, hasTouch: true, ...contextOptions });
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('crash', () => problems.push('the page crashed'));
  await page.goto(url);
  await page.waitForSelector('#start.ready', { timeout: 60000 });
  await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
  await page.waitForSelector('#start', { state: 'detached' });
  return { context, page, logs };
}

/// A Pixel 7 as the browser tests play on it: context options beside a viewport.
export const PIXEL_PHONE = {
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/120.0 Mobile Safari/537.36',
};
