// Times making a clip from a video (H.264 MP4 with sound, made by the tests' media maker) in
// the page (headless chromium, or --browser=firefox) against zafmake making one from the
// same file, and beside them, in the same page, the browser's own work on the same frames:
// the file's video packets through a VideoDecoder and each frame copied out (copyTo), with
// nothing else. For the docs' figures; not a test: it prints the three times.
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

// In the page: the picked file's video packets decoded and every frame copied out, as fast as
// the decoder goes (its queue kept full); the seconds it took and the frames.
async function decodeAndCopy() {
  const { ALL_FORMATS, BlobSource, EncodedPacketSink, Input } = await import('./mediabunny.js');
  const file = document.getElementById('timing-file').files[0];
  const input = new Input({ source: new BlobSource(file), formats: ALL_FORMATS });
  const track = await input.getPrimaryVideoTrack();
  const config = await track.getDecoderConfig();
  const started = performance.now();
  let frames = 0, buffer = null, copying = Promise.resolve();
  const decoder = new VideoDecoder({
    output: (frame) => {
      copying = copying.then(async () => {
        const size = frame.allocationSize();
        if (buffer === null || buffer.byteLength < size) buffer = new Uint8Array(size);
        await frame.copyTo(buffer);
        frame.close();
        ++frames;
      });
    },
    error: (error) => { throw error; },
  });
  decoder.configure(config);
  for await (const packet of new EncodedPacketSink(track).packets()) {
    decoder.decode(packet.toEncodedVideoChunk());
    while (decoder.decodeQueueSize > 16) await new Promise((resolve) => setTimeout(resolve, 0));
  }
  await decoder.flush();
  await copying;
  decoder.close();
  return { seconds: (performance.now() - started) / 1000, frames };
}

const dir = h.tempDir();
h.mustRun(dir, h.syntheticMedia, [`--seconds=${seconds}`, '--fps=30', `--size=${size}`, 'video.mp4']);
let start = performance.now();
h.mustRun(dir, 'zafmake', ['-q', '-y', ...trimArgs, '-o', 'desktop.zaf', 'video.mp4']);
const desktop = (performance.now() - start) / 1000;

const kind = h.pageBrowsers().find((b) => b.name === option('browser', 'chromium'));
const server = await h.servePage();
const browser = await h.launchBrowser(kind, dir);
try {
  const { page } = await h.openPage(browser, kind, server.url, dir);
  const input = await page.$('#make-file');
  await input.uploadFile(path.join(dir, 'video.mp4'));
  await page.waitForFunction(() => document.getElementById('make').disabled === false);
  for (const [field, value] of Object.entries(trim))
    await page.$eval(`#make-${field}`, (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, value);
  start = performance.now();
  await page.click('#make');
  await page.waitForFunction(() => document.getElementById('maker').getAttribute('aria-busy') === 'false',
                             { timeout: 0 });
  const browserSeconds = (performance.now() - start) / 1000;
  console.log(await page.$eval('#make-status', (e) => e.textContent));
  // The same file again, through a picker of the script's own.
  await page.evaluate(() => document.body.insertAdjacentHTML('beforeend', '<input type="file" id="timing-file">'));
  await (await page.$('#timing-file')).uploadFile(path.join(dir, 'video.mp4'));
  const own = await page.evaluate(decodeAndCopy);
  console.log(`${seconds} s ${size} video${trimArgs.length ? ` (${trimArgs.join(' ')})` : ''}: the page in ${kind.name} ${browserSeconds.toFixed(2)} s, ` +
              `its decoding and copying of the ${own.frames} frames ${own.seconds.toFixed(2)} s, zafmake ${desktop.toFixed(2)} s`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
