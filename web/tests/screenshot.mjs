// Makes the README's picture of the page: komgen's sample capture made into a clip by the
// chain, opened in the page in headless chromium, a few frames in.
//   node web/tests/screenshot.mjs docs/web-page.png
import fs from 'node:fs';
import path from 'node:path';

import * as h from './harness.mjs';

const output = path.resolve(process.argv[2] ?? 'web-page.png');
const dir = h.tempDir();
h.mustRun(dir, 'komgen', ['sample.kom']);
h.mustRun(dir, 'zafmake', ['-q', '-y', '-o', 'sample.zaf', 'sample.kom']);
const server = await h.servePage();
const chromium = h.pageBrowsers().find((b) => b.name === 'chromium');
const browser = await h.launchBrowser(chromium, dir);
try {
  const { page } = await h.openPage(browser, chromium, server.url, dir);
  await page.setViewport({ width: 900, height: 1000 });
  await h.openFile(page, path.join(dir, 'sample.zaf'));
  for (let i = 0; i < 20; ++i) await page.keyboard.press('ArrowRight');
  await page.screenshot({ path: output, fullPage: true });
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
