// Measures the memory making a clip from a long video takes in the page (headless
// chromium): the peaks of the page's and the maker worker's JavaScript heaps and of their
// buffers' backing store (the module's memory among them), sampled while it works. Not a
// test: it prints the peaks.
//   node web/tests/memory_video.mjs [--seconds=600] [--size=1920x1080]
import fs from 'node:fs';
import path from 'node:path';

import * as h from './harness.mjs';

const option = (name, fallback) =>
  process.argv.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? fallback;
const seconds = option('seconds', '600'), size = option('size', '1920x1080');

const dir = h.tempDir();
h.ffmpeg(dir, ['-f', 'lavfi', '-i', `testsrc=size=${size}:rate=30`, '-f', 'lavfi', '-i', 'sine=frequency=440',
               '-t', seconds, '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', '-c:a', 'aac',
               'video.mp4']);
const bytes = fs.statSync(path.join(dir, 'video.mp4')).size;

const chromium = h.pageBrowsers().find((b) => b.name === 'chromium');
const server = await h.servePage();
const browser = await h.launchBrowser(chromium, dir);
const mb = (n) => `${(n / 1e6).toFixed(1)} MB`;
try {
  const { page } = await h.openPage(browser, chromium, server.url, dir);
  const input = await page.$('#make-file');
  await input.uploadFile(path.join(dir, 'video.mp4'));
  await page.waitForFunction(() => document.getElementById('make').disabled === false);
  const peak = { page: 0, pageStore: 0, worker: 0, workerStore: 0 };
  const sample = async () => {
    const of = async (session) => session.send('Runtime.getHeapUsage').catch(() => null);
    const p = await of(page._client?.() ?? page.mainFrame().client);
    if (p) { peak.page = Math.max(peak.page, p.usedSize); peak.pageStore = Math.max(peak.pageStore, p.backingStorageSize ?? 0); }
    for (const worker of page.workers()) {
      const w = await of(worker.client);
      if (w) { peak.worker = Math.max(peak.worker, w.usedSize); peak.workerStore = Math.max(peak.workerStore, w.backingStorageSize ?? 0); }
    }
  };
  const start = performance.now();
  await page.click('#make');
  while (await page.$eval('#maker', (e) => e.getAttribute('aria-busy')) !== 'false') {
    await sample();
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  console.log(await page.$eval('#make-status', (e) => e.textContent));
  const moduleBytes = Number(await page.$eval('#maker', (e) => e.dataset.moduleBytes));
  console.log(`${seconds} s ${size} video (${mb(bytes)}), made in ${((performance.now() - start) / 1000).toFixed(0)} s: ` +
              `JavaScript heap at most ${mb(peak.page)} in the page, ${mb(peak.worker)} in the worker; ` +
              `buffers' backing store at most ${mb(peak.pageStore)} and ${mb(peak.workerStore)}; ` +
              `the module's memory at most ${mb(moduleBytes)}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
