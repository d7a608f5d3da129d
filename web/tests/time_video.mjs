// Times making a clip from a video in the page (headless chromium, or --browser=firefox)
// against zafmake making one from the same file, for the docs' figures. Not a test: it prints
// the two times.
//   node web/tests/time_video.mjs [--seconds=10] [--size=1280x720] [--start=P] [--end=P] [--browser=B]
// (--start and --end: a piece of it, as zafmake's, timed on both sides)
import fs from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

import * as h from './harness.mjs';

const option = (name, fallback) =>
  process.argv.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? fallback;
const seconds = option('seconds', '10'), size = option('size', '1280x720');
const trim = { start: option('start', ''), end: option('end', '') };
const trimArgs = Object.entries(trim).filter(([, v]) => v !== '').map(([k, v]) => `--${k}=${v}`);

const dir = h.tempDir();
h.mustRun(dir, h.syntheticMedia, [`--seconds=${seconds}`, '--fps=30', `--size=${size}`, 'video.webm']);
let start = performance.now();
h.mustRun(dir, 'zafmake', ['-q', '-y', ...trimArgs, '-o', 'desktop.zaf', 'video.webm']);
const desktop = (performance.now() - start) / 1000;

const kind = h.pageBrowsers().find((b) => b.name === option('browser', 'chromium'));
const server = await h.servePage();
const browser = await h.launchBrowser(kind, dir);
try {
  const { page } = await h.openPage(browser, kind, server.url, dir);
  const input = await page.$('#make-file');
  await input.uploadFile(path.join(dir, 'video.webm'));
  await page.waitForFunction(() => document.getElementById('make').disabled === false);
  for (const [field, value] of Object.entries(trim))
    await page.$eval(`#make-${field}`, (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, value);
  start = performance.now();
  await page.click('#make');
  await page.waitForFunction(() => document.getElementById('maker').getAttribute('aria-busy') === 'false',
                             { timeout: 0 });
  const browserSeconds = (performance.now() - start) / 1000;
  console.log(await page.$eval('#make-status', (e) => e.textContent));
  console.log(`${seconds} s ${size} video${trimArgs.length ? ` (${trimArgs.join(' ')})` : ''}: the page in ${kind.name} ${browserSeconds.toFixed(1)} s, ` +
              `zafmake ${desktop.toFixed(1)} s`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
