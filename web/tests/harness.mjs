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

// Runs a built program in dir; its standard output and error, and its exit status.
export function run(dir, program, args) {
  const result = spawnSync(path.join(binDir, program), args, { cwd: dir, encoding: 'latin1' });
  if (result.error !== undefined) throw result.error;
  return { status: result.status, out: result.stdout, err: result.stderr };
}

// As run, failing unless the program exits with status 0.
export function mustRun(dir, program, args) {
  const result = run(dir, program, args);
  if (result.status !== 0) throw new Error(`${program} ${args.join(' ')}: ${result.err}`);
  return result;
}

export function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'zafweb-'));
}

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                 '.wasm': 'application/wasm' };

// Serves the page's folder on 127.0.0.1 at a free port.
export async function servePage() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(pageDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(pageDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// The first chromium on PATH; null when there is none.
export function findChromium() {
  for (const dir of (process.env.PATH ?? '').split(':'))
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  return null;
}

// Headless chromium with a fresh profile, nothing fetched from the network on its own.
export async function launchBrowser(executablePath) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({ executablePath, headless: true, args, userDataDir: tempDir() });
}

// A page on url whose downloads land in downloadDir; errors thrown in it are kept in errors.
export async function openPage(browser, url, downloadDir) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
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
  const downloaded = (name) => new Promise((resolve) => waiting.set(name, resolve));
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

// Pixels (RGBA) of a PNG as the browser decodes it, untouched by colour management.
export async function pngPixels(page, bytes) {
  return page.evaluate(async (base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([data]),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { width: image.width, height: image.height, pixels: Array.from(image.data) };
  }, Buffer.from(bytes).toString('base64'));
}

// Pixels (RGBA) of the page's canvas.
export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return { width: image.width, height: image.height, pixels: Array.from(image.data) };
  });
}
