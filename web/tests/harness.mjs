// What the page's tests stand on: the built programs, the built page served on 127.0.0.1,
// and headless chromium driven through its DevTools protocol.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const binDir = process.env.ZAF_BIN_DIR ?? path.join(here, '../../build/bin');
export const hasPuppeteer = fs.existsSync(path.join(here, 'node_modules/puppeteer-core'));
export const pageDir = process.env.ZAF_PAGE_DIR ?? path.join(here, '../../build-web/page');

// The test helper that writes short synthetic videos, beside the test binaries.
export const syntheticMedia = path.join(binDir, '../tests/make_synthetic_media');

// Runs a built program (of binDir, or a path) in dir; its standard output and error, and
// its exit status.
export function run(dir, program, args) {
  const result = spawnSync(path.resolve(binDir, program), args, { cwd: dir, encoding: 'latin1' });
  if (result.error !== undefined) throw result.error;
  return { status: result.status, out: result.stdout, err: result.stderr };
}

// As run, failing unless the program exits with status 0.
export function mustRun(dir, program, args) {
  const result = run(dir, program, args);
  if (result.status !== 0) throw new Error(`${program} ${args.join(' ')}: ${result.err}`);
  return result;
}

// Runs the ffmpeg tool (to make test videos of kinds the synthetic helper does not write),
// failing unless it exits with status 0.
export function ffmpeg(dir, args) {
  const result = spawnSync('ffmpeg', ['-v', 'error', '-y', ...args], { cwd: dir, encoding: 'latin1' });
  if (result.error !== undefined) throw result.error;
  if (result.status !== 0) throw new Error(`ffmpeg ${args.join(' ')}: ${result.stderr}`);
}

// What the ffprobe tool reads in the video file: its streams (the frames counted by decoding
// them) and its format, as ffprobe's JSON gives them.
export function probe(file) {
  const result = spawnSync('ffprobe', ['-v', 'error', '-count_frames', '-show_streams', '-show_format',
                                       '-of', 'json', file], { encoding: 'latin1' });
  if (result.error !== undefined) throw result.error;
  if (result.status !== 0) throw new Error(`ffprobe ${file}: ${result.stderr}`);
  return JSON.parse(result.stdout);
}

// Frame number n of the video file as 8-bit greys, decoded by the ffmpeg tool.
export function videoGreys(file, n) {
  const result = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-vf', `select=eq(n\\,${n})`, '-frames:v', '1',
                                      '-f', 'rawvideo', '-pix_fmt', 'gray', '-'], { maxBuffer: 1 << 26 });
  if (result.error !== undefined) throw result.error;
  if (result.status !== 0) throw new Error(`ffmpeg ${file}: ${result.stderr}`);
  return result.stdout;
}

// Every frame of the video file (or of an image sequence such as dir/frame-%04d.png) as
// 8-bit greys, one after another, decoded by the ffmpeg tool.
export function allGreys(file) {
  const result = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'gray', '-'],
                           { maxBuffer: 1 << 28 });
  if (result.error !== undefined) throw result.error;
  if (result.status !== 0) throw new Error(`ffmpeg ${file}: ${result.stderr}`);
  return result.stdout;
}

export function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'zafweb-'));
}

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm' };

// Serves the page's folder on 127.0.0.1 at a free port; notFound lists the paths asked for
// that are not there.
export async function servePage() {
  const notFound = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(pageDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(pageDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      notFound.push(name);
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, notFound, close: () => server.close() };
}

function onPath(names) {
  for (const dir of (process.env.PATH ?? '').split(':'))
    for (const name of names) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  return null;
}

// The browsers the page is tested in, chromium and firefox-esr, each as { name,
// executablePath, packageName }; executablePath is null for one that is not installed.
export function pageBrowsers() {
  return [{ name: 'chromium', executablePath: onPath(['chromium', 'chromium-browser']), packageName: 'chromium' },
          { name: 'firefox', executablePath: onPath(['firefox-esr', 'firefox']), packageName: 'firefox-esr' }];
}

const kChromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run',
                       '--disable-background-networking', '--disable-component-update',
                       '--disable-sync', '--autoplay-policy=no-user-gesture-required'];

// The browser headless with a fresh profile, fetching nothing on its own, its downloads
// going to downloadDir without a question.
export async function launchBrowser(kind, downloadDir) {
  const { default: puppeteer } = await import('puppeteer-core');
  const common = { executablePath: kind.executablePath, headless: true, userDataDir: tempDir() };
  if (kind.name === 'firefox')
    return puppeteer.launch({ ...common, browser: 'firefox', extraPrefsFirefox: {
      'browser.download.dir': downloadDir, 'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0 } });
  const args = [...kChromiumArgs];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ ...common, args });
}

// Chromium tells through its DevTools protocol when a download is done.
async function chromiumDownloads(browser, downloadDir) {
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 { behavior: 'allow', downloadPath: downloadDir, eventsEnabled: true });
  const waiting = new Map();  // file name -> resolve, for the downloads awaited
  const names = new Map();    // download guid -> file name
  cdp.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  cdp.on('Browser.downloadProgress', (event) => {
    if (event.state === 'inProgress') return;
    const name = names.get(event.guid);
    waiting.get(name)?.(event.state);
    waiting.delete(name);
  });
  return (name) => new Promise((resolve) => waiting.set(name, resolve));
}

// Firefox puts an empty file under the name, writes the download to name.part and moves it
// over the name when done: the file is watched until it holds bytes and the .part is gone
// (every file these tests save holds some).
function firefoxDownloads(downloadDir) {
  const done = (file) => fs.existsSync(file) && fs.statSync(file).size > 0 &&
                         !fs.existsSync(`${file}.part`);
  return async (name) => {
    const file = path.join(downloadDir, name);
    while (!done(file))
      await new Promise((resolve) => setTimeout(resolve, 20));
    return 'completed';
  };
}

// A page on url whose downloads land in downloadDir; errors thrown in it are kept in errors.
// preload, a function, runs in the page before any of its own scripts.
export async function openPage(browser, kind, url, downloadDir, preload = null) {
  const page = await browser.newPage();
  if (preload !== null) await page.evaluateOnNewDocument(preload);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const downloaded = kind.name === 'firefox' ? firefoxDownloads(downloadDir)
                                             : await chromiumDownloads(browser, downloadDir);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Ready.');
  return { page, errors, downloaded, downloadDir };
}

// Opens file in the page through its file picker and waits until the page has read it.
export async function openFile(page, file) {
  const input = await page.$('#file');
  await input.uploadFile(file);
  await page.waitForFunction(
    (name) => document.getElementById('name').textContent === name &&
              document.getElementById('clip').getAttribute('aria-busy') === 'false',
    {}, path.basename(file));
}

// Clicks button and waits for the file it saves, named name; its bytes.
export async function saved(session, button, name) {
  const finished = session.downloaded(name);
  await session.page.click(button);
  const state = await finished;
  if (state !== 'completed') throw new Error(`${name}: download ${state}`);
  return fs.readFileSync(path.join(session.downloadDir, name));
}

// The pixels of the PNG want against those of the PNG got, or of the page's canvas when got
// is null: { size } saying how the sizes differ, or { first } the first pixel that differs
// (-1: none) and { share } of the pixels alike. Both are decoded and compared in the page
// (untouched by colour management), which returns only these.
function comparePixels(page, want, got) {
  const base64 = (bytes) => (bytes === null ? null : Buffer.from(bytes).toString('base64'));
  return page.evaluate(async (wantPng, gotPng) => {
    const decode = async (text) => {
      const data = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([data]),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      return canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const screen = document.getElementById('screen');
    const a = await decode(wantPng);
    const b = gotPng !== null ? await decode(gotPng)
      : screen.getContext('2d').getImageData(0, 0, screen.width, screen.height);
    if (a.width !== b.width || a.height !== b.height)
      return { size: `${b.width} x ${b.height} pixels, not ${a.width} x ${a.height}` };
    let first = -1, same = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      const alike = [0, 1, 2, 3].every((c) => a.data[i + c] === b.data[i + c]);
      if (alike) ++same;
      else if (first < 0) first = i / 4;
    }
    return { first, share: same / (a.width * a.height) };
  }, base64(want), base64(got));
}

// How the pixels of the PNG want differ from those of the PNG got, or of the page's canvas
// when got is null: null when they are the same, else what differs.
export async function pixelDifference(page, want, got = null) {
  const { size, first } = await comparePixels(page, want, got);
  return size ?? (first < 0 ? null : `pixel ${first} differs`);
}

// The share of the pixels of the PNG got that are those of the PNG want; throws when their
// sizes differ.
export async function pixelsAlike(page, want, got) {
  const { size, share } = await comparePixels(page, want, got);
  if (size !== undefined) throw new Error(size);
  return share;
}
