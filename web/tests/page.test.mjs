// The page in headless chromium against the desktop programs: it says of every kind of file
// what zafplay says, shows the frames zafplay draws, steps as zafplay's window steps, and
// saves the PNGs and the WAV zafplay writes. The files are made here by komgen and the chain.
// In chromium and in firefox-esr alike.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';

import * as h from './harness.mjs';

// The sizes docs/page.md gives are the built page's, each within 2 KB (of 1000 bytes; gzipped
// file by file, as a server sends them).
test('docs/page.md gives the built page\'s size', {
  skip: !fs.existsSync(path.join(h.pageDir, 'zaftools.wasm')) && 'the page is not built',
}, () => {
  const page = fs.readFileSync(new URL('../../docs/page.md', import.meta.url), 'utf8').replace(/\s+/g, ' ');
  const stated = page.match(/Size: (\d+) KB in all \(the module (\d+) KB, its loader (\d+) KB, the media library (\d+) KB, the page's own files (\d+) KB\), (\d+) KB gzipped \(the media library (\d+) KB\)/);
  assert.ok(stated, 'docs/page.md states no size');
  const built = { all: 0, module: 0, loader: 0, library: 0, own: 0, gzipped: 0, libraryGzipped: 0 };
  const part = { 'zaftools.wasm': 'module', 'zaftools.js': 'loader', 'mediabunny.js': 'library' };
  for (const name of fs.readdirSync(h.pageDir)) {
    const bytes = fs.readFileSync(path.join(h.pageDir, name));
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    built.all += bytes.length;
    built[part[name] ?? 'own'] += bytes.length;
    built.gzipped += gzipped;
    if (part[name] === 'library') built.libraryGzipped += gzipped;
  }
  // The page with its media library stays within 350 KB gzipped.
  assert.ok(built.gzipped <= 350000, `${built.gzipped} bytes gzipped`);
  Object.keys(built).forEach((figure, i) => {
    const kb = Number(stated[i + 1]);
    assert.ok(Math.abs(kb - built[figure] / 1000) <= 2, `${figure}: the page says ${kb} KB, the build makes ${built[figure]} bytes`);
  });
});

// Every test runs in both browsers. Without the page or the programs built they are skipped;
// a browser or puppeteer-core missing where the page is built fails them (tools/install-deps.sh
// installs both browsers, tools/test.sh puppeteer-core).
const notBuilt = !fs.existsSync(path.join(h.pageDir, 'zaftools.wasm')) ? 'the page is not built (cmake --preset web)'
  : !fs.existsSync(path.join(h.binDir, 'zafplay')) || !fs.existsSync(h.syntheticMedia)
    ? 'the programs are not built' : null;

for (const kind of h.pageBrowsers()) {
  const absent = kind.executablePath === null
    ? `${kind.packageName} is not installed (tools/install-deps.sh installs it)`
    : !h.hasPuppeteer ? 'puppeteer-core is not installed (npm ci in web/tests)' : null;
  if (notBuilt === null && absent !== null) {
    test(`the page in ${kind.name}`, () => assert.fail(absent));
    continue;
  }
  describe(`the page in ${kind.name}`, { skip: notBuilt ?? false }, () => {
    let dir, server, browser, session;

    const file = (name) => path.join(dir, name);
    const zafplay = (args) => h.run(dir, 'zafplay', args);
    const position = () => session.page.$eval('#position', (e) => e.textContent);
    const message = () => session.page.$eval('#message', (e) => (e.hidden ? '' : e.textContent));

    // Whether the canvas shows what png (zafplay's PNG of a frame) holds.
    async function assertCanvasIs(png) {
      assert.equal(await h.pixelDifference(session.page, fs.readFileSync(file(png))), null, png);
    }

    // The scale and the pixel shape, then the focus back on the page for its keys.
    async function setLook(scale, square) {
      await session.page.select('#scale', String(scale));
      const checked = await session.page.$eval('#square', (e) => e.checked);
      if (checked !== square) await session.page.click('#square');
      await session.page.evaluate(() => document.activeElement.blur());
    }

    before(async () => {
      dir = h.tempDir();
      h.mustRun(dir, 'komgen', ['--frames=12', 'capture.kom']);
      // Larger than the module's memory at first, which must grow to hold it.
      h.mustRun(dir, 'komgen', ['--frames=2000', 'long.kom']);
      h.mustRun(dir, 'zafmake', ['-q', '-y', '-o', 'clip5.zaf', 'capture.kom']);
      h.mustRun(dir, 'kom2zaf', ['capture.kom']);  // writes capture.ZAF
      h.mustRun(dir, 'zafcv', ['capture.ZAF', 'clip4.zaf']);
      const five = fs.readFileSync(file('clip5.zaf'));
      fs.writeFileSync(file('cut.zaf'), five.subarray(0, five.length - 100));
      fs.writeFileSync(file('long.zaf'), Buffer.concat([five, Buffer.from([1, 2, 3])]));
      fs.writeFileSync(file('empty.zaf'), Buffer.alloc(0));
      fs.writeFileSync(file('notes.txt'), 'not a clip at all\n');
      const capture = fs.readFileSync(file('capture.kom'));
    fs.writeFileSync(file('cut.kom'), capture.subarray(0, capture.length - 10));
    fs.writeFileSync(file('header.kom'), fs.readFileSync(file('capture.kom')).subarray(0, 9));
      h.mustRun(dir, h.syntheticMedia, ['--seconds=2', '--fps=25', '--size=320x240', 'motion.webm']);
      // 15 pictures a second, each numbered, their times kept to the millisecond: the
      // pictures 1, 4, 7... are due a third of a millisecond after the frames of a 15600 Hz
      // clip at 15 frames a second.
      h.mustRun(dir, h.syntheticMedia, ['--seconds=1', '--fps=15', '--size=320x240', '--no-sound',
                                        'numbered.webm']);
      // A video of each kind the page reads, with sound but for the GIF, at rates of their own;
      // and an AVI, which it does not.
      const pictures = (rate) => ['-f', 'lavfi', '-i', `testsrc=size=320x240:rate=${rate}`];
      const sound = ['-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=44100'];
      // Their sound: stereo, a tone on each side, and on the left one above the Nyquist
      // frequency of a 10400 Hz clip, which the resampling must take out.
      const chord = ['-f', 'lavfi', '-i',
                     'aevalsrc=0.3*sin(2*PI*440*t)+0.2*sin(2*PI*7300*t)|0.3*sin(2*PI*2900*t):s=44100'];
      for (const [name, rate, codecs] of [
        ['h264.mp4', 30, ['-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-c:a', 'aac']],
        ['vp9.webm', 25, ['-c:v', 'libvpx-vp9', '-c:a', 'libopus']],
        ['vp8.mkv', 12, ['-c:v', 'libvpx', '-c:a', 'libvorbis']],
      ])
        h.ffmpeg(dir, [...pictures(rate), ...chord, '-t', '2', ...codecs, name]);
      h.ffmpeg(dir, [...pictures(20), '-t', '2', 'anim.gif']);
      // Wide pictures (bars above and below when fitted) and a sound of an eighth of full scale
      // (some 5 dB louder when normalised).
      h.ffmpeg(dir, ['-f', 'lavfi', '-i', 'testsrc=size=640x360:rate=25', ...sound, '-t', '2',
                     '-c:v', 'libvpx-vp9', '-c:a', 'libopus', 'wide.webm']);
      // A minute, a key frame each two seconds, for pieces of it.
      h.ffmpeg(dir, [...pictures(30), ...sound, '-t', '60', '-c:v', 'libx264', '-pix_fmt', 'yuv420p',
                     '-g', '60', '-c:a', 'aac', 'minute.mp4']);
      h.ffmpeg(dir, [...pictures(25), '-t', '1', '-c:v', 'mpeg4', 'old.avi']);
      // A second of colour and sound, for the options; and the same stored sideways, with a
      // display matrix that turns it (a phone's portrait video).
      h.ffmpeg(dir, ['-f', 'lavfi', '-i', 'testsrc2=size=320x240:rate=30', ...sound, '-t', '1', '-c:v', 'libx264',
                     '-pix_fmt', 'yuv420p', '-c:a', 'aac', 'options.mp4']);
      h.ffmpeg(dir, ['-i', 'options.mp4', '-c', 'copy', '-metadata:s:v:0', 'rotate=90', 'portrait.mp4']);
    fs.mkdirSync(file('downloads'));

      server = await h.servePage();
      browser = await h.launchBrowser(kind, file('downloads'));
      session = await h.openPage(browser, kind, server.url, file('downloads'));
    });

    after(async () => {
      await browser?.close();
      server?.close();
      if (dir !== undefined) fs.rmSync(dir, { recursive: true, force: true });
    });

    test('the summary zafplay prints, for each kind of file', async () => {
      for (const [name, frames] of [['capture.kom', 12], ['capture.ZAF', 12], ['clip4.zaf', 12],
                                    ['clip5.zaf', 12], ['long.kom', 2000]]) {
        await h.openFile(session.page, file(name));
        const shown = zafplay([name]);
        assert.equal(await session.page.$eval('#summary', (e) => e.textContent), shown.out, name);
        assert.equal(await message(), '', name);
        assert.equal(await position(), `frame 1 / ${frames}`, name);
      }
      assert.deepEqual(session.errors, []);
    });

    test('the problem zafplay finds, for broken files, files of another kind and empty files', async () => {
      for (const name of ['cut.zaf', 'long.zaf', 'empty.zaf', 'notes.txt', 'header.kom']) {
        await h.openFile(session.page, file(name));
        const shown = zafplay([name]);
        assert.equal(await message(), shown.err.replace(/^zafplay: /, '').trimEnd(), name);
        assert.equal(await session.page.$eval('#summary', (e) => e.textContent), shown.out, name);
        const viewer = await session.page.$eval('#viewer', (e) => !e.hidden);
        assert.equal(viewer, shown.status === 0, name);
      }
      assert.deepEqual(session.errors, []);
    });

    test('the canvas shows zafplay\'s frames, on loading and stepping while paused', async () => {
      for (const [name, scale, aspect] of [['capture.kom', 3, 'screen'], ['clip5.zaf', 2, 'screen'],
                                           ['clip4.zaf', 1, 'square']]) {
        const frames = `frames-${name}`;
        h.mustRun(dir, 'zafplay', [`--frames-dir=${frames}`, `--scale=${scale}`,
                                   `--aspect=${aspect}`, name]);
        await h.openFile(session.page, file(name));
        await setLook(scale, aspect === 'square');
        await assertCanvasIs(`${frames}/frame-0000.png`);
        await session.page.keyboard.press('ArrowRight');
        await session.page.keyboard.press('ArrowRight');
        assert.equal(await position(), 'frame 3 / 12');
        await assertCanvasIs(`${frames}/frame-0002.png`);
        await session.page.keyboard.press('ArrowLeft');
        await assertCanvasIs(`${frames}/frame-0001.png`);
        await session.page.keyboard.press('Home');
        assert.equal(await position(), 'frame 1 / 12');
        await session.page.keyboard.press('ArrowLeft');  // nothing before the first frame
        await assertCanvasIs(`${frames}/frame-0000.png`);
      }
      // Keys typed into a field stay there.
      await session.page.click('#make-end');
      await session.page.keyboard.type('1 ');
      await session.page.keyboard.press('ArrowRight');
      assert.equal(await position(), 'frame 1 / 12');
      assert.equal(await session.page.$eval('#make-end', (e) => e.value), '1 ');
      await setField('#make-end', '');
      assert.deepEqual(session.errors, []);
    });

    test('the keys step on after the scale or the pixel shape is chosen', async () => {
      h.mustRun(dir, 'zafplay', ['--frames-dir=chosen', '--scale=2', '--aspect=square', 'clip5.zaf']);
      await h.openFile(session.page, file('clip5.zaf'));
      await setLook(4, false);
      await session.page.focus('#scale');
      await session.page.select('#scale', '2');
      await session.page.keyboard.press('ArrowRight');
      assert.equal(await position(), 'frame 2 / 12');
      await session.page.click('#square');  // ticked, and it has the focus
      await session.page.keyboard.press('ArrowRight');
      assert.equal(await position(), 'frame 3 / 12');
      await assertCanvasIs('chosen/frame-0002.png');
      assert.equal(await session.page.$eval('#scale', (e) => e.value), '2');
      await setLook(4, false);
      assert.deepEqual(session.errors, []);
    });

    test('playing runs on and pauses on a frame zafplay draws', async () => {
      h.mustRun(dir, 'zafplay', ['--frames-dir=played', '--scale=4', '--aspect=screen', 'clip5.zaf']);
      await h.openFile(session.page, file('clip5.zaf'));
      await setLook(4, false);
      await session.page.keyboard.press(' ');
      assert.equal(await session.page.$eval('#play', (e) => e.textContent), 'Pause');
      await session.page.waitForFunction(
        () => document.getElementById('position').textContent !== 'frame 1 / 12');
      await session.page.keyboard.press(' ');
      assert.equal(await session.page.$eval('#play', (e) => e.textContent), 'Play');
      const shown = Number((await position()).match(/frame (\d+)/)[1]);
      await assertCanvasIs(`played/frame-${String(shown - 1).padStart(4, '0')}.png`);
      assert.deepEqual(session.errors, []);
    });

    // Puts the capture name into the maker and waits until it has read it.
    async function takeForMaking(name) {
      const input = await session.page.$('#make-file');
      await input.uploadFile(file(name));
      await session.page.waitForFunction(
        (n) => document.getElementById('make-status').textContent.startsWith(`${n}: `), {}, name);
    }

    async function setField(selector, value) {
      await session.page.$eval(selector, (e, v) => {
        e.value = v;
        e.dispatchEvent(new Event('change'));
      }, value);
    }

    const makeStatus = () => session.page.$eval('#make-status', (e) => e.textContent);
    const madeOrStopped = () => session.page.waitForFunction(
      () => document.getElementById('maker').getAttribute('aria-busy') === 'false');

    test('the maker offers each of zafmake\'s options for a video, with zafmake\'s help line', async () => {
      // zafmake's --help: "  [-x, ]--name[=VALUE]" padded, the help, further lines indented as far.
      const help = new Map();
      let last = null;
      for (const line of h.mustRun(dir, 'zafmake', ['--help']).out.split('\n')) {
        const entry = line.match(/^ {2}(?:-\w, |    )--([\w-]+)(?:=(\S+))? +(.*)$/);
        if (entry) help.set(last = entry[1], { value: entry[2] ?? '', lines: [entry[3]] });
        else if (last !== null && /^ {24}\S/.test(line)) help.get(last).lines.push(line.trim());
        else last = null;
      }
      const rows = new Map((await session.page.$$eval('#make-options .option', (all) => all.map((e) => [
        e.dataset.option, { name: e.querySelector('code').textContent, help: e.querySelector('.help').textContent,
                            control: e.querySelector('[id^="make-"]').id }]))));
      for (const name of ['fps', 'fit', 'fill', 'colour', 'black', 'white', 'level', 'weights', 'loudness',
                          'no-normalise', 'compress', 'volume', 'no-drift', 'accept-damaged', 'crop',
                          'no-autorotate', 'gamma', 'brightness', 'contrast', 'dither', 'no-dither', 'rate',
                          'thin', 'filter', 'start', 'end', 'duration', 'preview']) {
        const row = rows.get(name), wanted = help.get(name);
        assert.ok(wanted, `zafmake's help lists --${name}`);
        assert.ok(row, `the page lists --${name}`);
        assert.equal(row.name, `--${name}${wanted.value ? `=${wanted.value}` : ''}`);
        assert.equal(row.help, wanted.lines.join('\n'), `--${name}`);
        assert.equal(row.control, `make-${name}`);
      }
      for (const name of ['output', 'jobs', 'keep', 'stage', 'json', 'print-jobs', 'help'])
        assert.equal(rows.has(name), false, `--${name} is zafmake's run's, not the clip's`);
    });

    test('a capture made into a clip is zafmake\'s, byte for byte', async () => {
      const cases = [
        ['plain.kom', [], {}],
        ['trimmed.kom', ['--rate=15600', '--filter=flicker', '--start=2', '--end=0.5s'],
         { '#make-rate': '15600', '#make-filter': '1', '#make-start': '2', '#make-end': '0.5s' }],
        ['thin.kom', ['--thin', '--filter=average', '--end=9'],
         { '#make-rate': '10400', '#make-filter': '2', '#make-start': '', '#make-end': '9' }],
        // Times written as zafmake takes them, with no digit before or after the point.
        ['bare.kom', ['--start=.2s', '--end=1.s'],
         { '#make-rate': '10400', '#make-filter': '-1', '#make-start': '.2s', '#make-end': '1.s' }],
        // And as [HH:]MM:SS[.ms].
        ['clock.kom', ['--start=0:00.2', '--end=0:00:01'],
         { '#make-rate': '10400', '#make-filter': '-1', '#make-start': '0:00.2', '#make-end': '0:00:01' }],
      ];
      for (const [name, args, fields] of cases) {
        const stem = name.replace('.kom', '');
        fs.copyFileSync(file('capture.kom'), file(name));
        h.mustRun(dir, 'zafmake', [...args, '-q', '-y', '-o', `want-${stem}.zaf`, name]);
        await takeForMaking(name);
        assert.equal(await makeStatus(), `${name}: 12 frames; ready to make`);
        for (const [selector, value] of Object.entries(fields)) await setField(selector, value);
        if (args.includes('--thin') !== await session.page.$eval('#make-thin', (e) => e.checked))
          await session.page.click('#make-thin');
        await session.page.click('#make');
        await madeOrStopped();
        const want = fs.readFileSync(file(`want-${stem}.zaf`));
        assert.equal(await makeStatus(), `made ${stem}.zaf (${want.length} bytes)`);
        const bytes = await h.saved(session, '#make-save', `${stem}.zaf`);
        assert.ok(bytes.equals(want), `${stem}.zaf differs from zafmake's`);
        // The clip made is open in the viewer.
        await session.page.waitForFunction(
          (n) => document.getElementById('name').textContent === n, {}, `${stem}.zaf`);
        const shown = zafplay([`want-${stem}.zaf`]);
        assert.equal(await session.page.$eval('#summary', (e) => e.textContent), shown.out);
        assert.equal(await session.page.$eval('#make-open', (e) => e.hidden), false);
      }
      // Another file opened in the viewer: the clip made can still be saved, but is no longer
      // said to be open below.
      await h.openFile(session.page, file('clip4.zaf'));
      assert.equal(await session.page.$eval('#make-done', (e) => e.hidden), false);
      assert.equal(await session.page.$eval('#make-open', (e) => e.hidden), true);
      assert.deepEqual(session.errors, []);
    });

    test('the maker cancels, refuses what is no capture and names a bad trim', async () => {
      await takeForMaking('long.kom');
      await session.page.$eval('#make-end', (e) => { e.value = ''; });
      await session.page.$eval('#make-start', (e) => { e.value = ''; });
      await session.page.evaluate(() => {
        document.getElementById('make').click();
        document.getElementById('make-cancel').click();
      });
      await madeOrStopped();
      assert.equal(await makeStatus(), 'long.zaf: cancelled');
      assert.equal(await session.page.$eval('#make-done', (e) => e.hidden), true);

      await setField('#make-start', '1.5x');
      await session.page.click('#make');
      const refused = h.run(dir, 'zafmake', ['--start=1.5x', 'long.kom']).err.split('\n')[0];
      assert.equal(await makeStatus(), refused.replace(/^zafmake: /, 'long.kom: '));
      await setField('#make-start', '5000');
      await session.page.click('#make');
      await madeOrStopped();
      assert.match(await makeStatus(), /^long\.kom: ./);
      await setField('#make-start', '');

      await takeForMaking('clip5.zaf');
      assert.equal(await makeStatus(), 'clip5.zaf: a ZAF5 clip, not a KOM capture');
      assert.equal(await session.page.$eval('#make', (e) => e.disabled), true);
      await takeForMaking('cut.kom');
      assert.match(await makeStatus(), /^cut\.kom: the sound area ends inside/);
      assert.deepEqual(session.errors, []);
    });

    test('a video made into a clip that zafplay accepts, as long as the video, plain or dithered', async () => {
      await takeForMaking('motion.webm');
      assert.match(await makeStatus(), /^motion\.webm: a video of 2\.\d\d s, 320 x 240; ready to make$/);
      for (const [selector, value] of [['#make-rate', '10400'], ['#make-filter', '-1'],
                                       ['#make-start', ''], ['#make-end', '']])
        await setField(selector, value);
      if (await session.page.$eval('#make-thin', (e) => e.checked)) await session.page.click('#make-thin');
      await session.page.evaluate(() => {
        document.getElementById('make').click();
        document.getElementById('make-cancel').click();
      });
      await madeOrStopped();
      assert.equal(await makeStatus(), 'motion.zaf: cancelled');
      fs.copyFileSync(file('motion.webm'), file('dithered.webm'));
      for (const [name, dither, rate] of [['motion', false, 10400], ['dithered', true, 15600]]) {
        if (name !== 'motion') await takeForMaking(`${name}.webm`);
        await setField('#make-rate', String(rate));
        await session.page.click(dither ? '#make-dither' : '#make-no-dither');
        await session.page.click('#make');
        await madeOrStopped();
        assert.match(await makeStatus(), new RegExp(`^made ${name}\\.zaf`));
        fs.writeFileSync(file(`${name}.zaf`), await h.saved(session, '#make-save', `${name}.zaf`));
        const checked = zafplay(['--json', `${name}.zaf`]);
        assert.equal(checked.status, 0, checked.err);
        const summary = JSON.parse(checked.out);
        assert.equal(summary.kind, 'ZAF5');
        assert.equal(summary.sample_rate, rate);
        // Frames of the capture's own length cover the video's two seconds, within a frame.
        assert.equal(summary.frames, Math.round(2 * summary.frame_rate));
        assert.ok(Math.abs(summary.duration - 2) <= 1 / summary.frame_rate, `${summary.duration} s`);
      }
      assert.deepEqual(session.errors, []);
    });

    test('the maker hands --fit or --fill, --no-normalise and --compress to the capture, as zafmake does', async () => {
      // The sound's RMS level in dB, from zafplay's 8-bit WAV.
      const level = (clip) => {
        h.mustRun(dir, 'zafplay', ['--wav', `${clip}.wav`, clip]);
        const samples = fs.readFileSync(file(`${clip}.wav`)).subarray(44);
        const power = samples.reduce((sum, b) => sum + (b - 128) ** 2, 0) / samples.length;
        return 10 * Math.log10(power / 128 ** 2);
      };
      // Whether the top row of the clip's first frame is black, as zafplay draws it.
      const topRowBlack = async (clip) => {
        const frames = file(`${clip}-frames`);
        h.mustRun(dir, 'zafplay', ['--frames-dir', frames, clip]);
        const png = fs.readFileSync(path.join(frames, 'frame-0000.png')).toString('base64');
        return session.page.evaluate(async (text) => {
          const data = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
          const bitmap = await createImageBitmap(new Blob([data]), { colorSpaceConversion: 'none' });
          const canvas = new OffscreenCanvas(bitmap.width, 1);
          canvas.getContext('2d').drawImage(bitmap, 0, 0);
          return canvas.getContext('2d').getImageData(0, 0, bitmap.width, 1).data
            .every((v, i) => i % 4 === 3 || v === 0);
        }, png);
      };
      const got = {};
      for (const [name, args] of [['fitted', []], ['filled', ['--fill']], ['quiet', ['--no-normalise']],
                                  ['even', ['--compress']]]) {
        fs.copyFileSync(file('wide.webm'), file(`${name}.webm`));
        await takeForMaking(`${name}.webm`);
        for (const [selector, value] of [['#make-rate', '10400'], ['#make-filter', '-1'],
                                         ['#make-start', ''], ['#make-end', '']])
          await setField(selector, value);
        for (const box of ['thin', 'no-normalise', 'compress'])
          if (args.includes(`--${box}`) !== await session.page.$eval(`#make-${box}`, (e) => e.checked))
            await session.page.click(`#make-${box}`);
        await session.page.click(args.includes('--fill') ? '#make-fill' : '#make-fit');
        await session.page.click('#make-dither');
        await session.page.click('#make');
        await madeOrStopped();
        assert.match(await makeStatus(), new RegExp(`^made ${name}\\.zaf`));
        fs.writeFileSync(file(`${name}.zaf`), await h.saved(session, '#make-save', `${name}.zaf`));
        h.mustRun(dir, 'zafmake', [...args, '-q', '-y', '-o', `want-${name}.zaf`, `${name}.webm`]);
        got[name] = { black: await topRowBlack(`${name}.zaf`), level: level(`${name}.zaf`) };
        assert.equal(got[name].black, await topRowBlack(`want-${name}.zaf`), `${name}: the bars`);
        const want = level(`want-${name}.zaf`);
        assert.ok(Math.abs(got[name].level - want) <= 1, `${name}: ${got[name].level} dB, zafmake ${want} dB`);
      }
      assert.deepEqual([got.fitted.black, got.filled.black], [true, false]);
      assert.ok(got.quiet.level < got.fitted.level - 3, `${got.quiet.level} dB, normalised ${got.fitted.level} dB`);
      for (const box of ['no-normalise', 'compress'])
        if (await session.page.$eval(`#make-${box}`, (e) => e.checked)) await session.page.click(`#make-${box}`);
      await session.page.click('#make-fit');
      assert.deepEqual(session.errors, []);
    });

    test('a video\'s clip has zafmake\'s frames, frame rate and timing, for each kind the page reads', async () => {
      for (const [selector, value] of [['#make-rate', '10400'], ['#make-filter', '-1'],
                                       ['#make-start', ''], ['#make-end', '']])
        await setField(selector, value);
      if (await session.page.$eval('#make-thin', (e) => e.checked)) await session.page.click('#make-thin');
      await session.page.click('#make-dither');
      for (const name of ['h264.mp4', 'vp9.webm', 'vp8.mkv', 'anim.gif']) {
        const stem = name.replace(/\.[^.]*$/, '');
        h.mustRun(dir, 'zafmake', ['-q', '-y', '-o', `want-${stem}.zaf`, name]);
        await takeForMaking(name);
        assert.match(await makeStatus(), new RegExp(`^${name}: a video of 2\\.\\d\\d s, 320 x 240; ready to make$`));
        await session.page.click('#make');
        await madeOrStopped();
        assert.match(await makeStatus(), new RegExp(`^made ${stem}\\.zaf `), name);
        fs.writeFileSync(file(`${stem}.zaf`), await h.saved(session, '#make-save', `${stem}.zaf`));
        const [got, want] = [`${stem}.zaf`, `want-${stem}.zaf`].map((clip) => {
          const { frames, frame_rate, sample_rate, block_length, duration } = JSON.parse(zafplay(['--json', clip]).out);
          return { frames, frame_rate, sample_rate, block_length, duration };
        });
        assert.deepEqual(got, want, name);
      }
      assert.deepEqual(session.errors, []);
    });

    test('a video\'s sound is as near its source as zafmake\'s, within 0.5 dB', async (t) => {
      // The clips the test before made, against the sound of each source (AAC, Opus and
      // Vorbis, at 44.1 and 48 kHz), by the sound benchmark's measure.
      const measure = path.join(h.binDir, '../bench/sound_quality');
      assert.ok(fs.existsSync(measure), `${measure} is not built`);
      const far = [];
      for (const name of ['h264.mp4', 'vp9.webm', 'vp8.mkv']) {
        const stem = name.replace(/\.[^.]*$/, '');
        const [got, want] = [`${stem}.zaf`, `want-${stem}.zaf`].map(
          (clip) => Number(h.mustRun(dir, measure, ['compare', name, clip]).out.split(' ')[0]));
        t.diagnostic(`${name}: SNR ${got} dB, zafmake's ${want} dB`);
        if (!(Math.abs(got - want) <= 0.5)) far.push(`${name}: SNR ${got} dB, zafmake's ${want} dB`);
      }
      assert.deepEqual(far, []);
    });

    test('a video\'s clip has zafmake\'s greys, for each kind the page reads', async (t) => {
      // The greys of every frame of a clip, as zafplay draws them (96 x 92, square pixels).
      const greysOf = (clip) => {
        const frames = file(`${clip}-greys`);
        fs.rmSync(frames, { recursive: true, force: true });
        h.mustRun(dir, 'zafplay', [`--frames-dir=${frames}`, clip]);
        return h.allGreys(path.join(frames, 'frame-%04d.png'));
      };
      const agreement = (got, want) => {
        assert.equal(got.length, want.length);
        let same = 0;
        for (let i = 0; i < want.length; ++i) same += got[i] === want[i];
        return same / want.length;
      };
      for (const [selector, value] of [['#make-rate', '10400'], ['#make-filter', '-1'],
                                       ['#make-start', ''], ['#make-end', '']])
        await setField(selector, value);
      if (await session.page.$eval('#make-thin', (e) => e.checked)) await session.page.click('#make-thin');
      await session.page.click('#make-fit');
      // Chromium hands the decoded planes over as they are: zafmake's greys, dithered or not.
      // Firefox-esr hands over RGB, whose luma comes back within a rounding: plainly rounded,
      // as the dither would spread a rounding over its neighbours.
      const modes = kind.name === 'chromium' ? ['dither', 'no-dither'] : ['no-dither'];
      const least = kind.name === 'chromium' ? 0.99 : 0.9;
      const figures = [];
      for (const name of ['h264.mp4', 'vp9.webm', 'vp8.mkv', 'anim.gif'])
        for (const mode of modes) {
          const stem = `greys-${mode}-${name.replace(/\.[^.]*$/, '')}`;
          const ext = name.replace(/^.*\./, '');
          fs.copyFileSync(file(name), file(`${stem}.${ext}`));
          h.mustRun(dir, 'zafmake', ['-q', '-y', `--${mode}`, '-o', `want-${stem}.zaf`, `${stem}.${ext}`]);
          await takeForMaking(`${stem}.${ext}`);
          await session.page.click(`#make-${mode}`);
          await session.page.click('#make');
          await madeOrStopped();
          assert.match(await makeStatus(), new RegExp(`^made ${stem}\\.zaf `));
          fs.writeFileSync(file(`${stem}.zaf`), await h.saved(session, '#make-save', `${stem}.zaf`));
          const same = agreement(greysOf(`${stem}.zaf`), greysOf(`want-${stem}.zaf`));
          figures.push(`${name} ${mode}: ${(100 * same).toFixed(2)} %`);
          assert.ok(same >= least, `${name}, --${mode}: ${(100 * same).toFixed(2)} % of the pixels have zafmake's grey`);
        }
      if (kind.name === 'firefox') {
        // Beside them, the most luma computed back from RGB gives: zafmake's clip of the same
        // pictures turned into RGB (by the media library, kept losslessly) against its clip
        // of their own planes.
        for (const name of ['h264.mp4', 'vp9.webm', 'vp8.mkv']) {
          const stem = `rgb-${name.replace(/\.[^.]*$/, '')}`;
          h.ffmpeg(dir, ['-i', name, '-an', '-c:v', 'ffv1', '-pix_fmt', 'bgr0', `${stem}.mkv`]);
          h.mustRun(dir, 'zafmake', ['-q', '-y', '--no-dither', '-o', `${stem}.zaf`, `${stem}.mkv`]);
          const ceiling = agreement(greysOf(`${stem}.zaf`), greysOf(`want-greys-no-dither-${name.replace(/\.[^.]*$/, '')}.zaf`));
          figures.push(`${name} from RGB (the ceiling): ${(100 * ceiling).toFixed(2)} %`);
        }
      }
      t.diagnostic(`${kind.name}: pixels with zafmake's grey: ${figures.join('; ')}`);
      assert.deepEqual(session.errors, []);
    });

    test('a piece of a long video is zafmake\'s piece, and a bad trim is refused with zafmake\'s words', async () => {
      for (const [selector, value] of [['#make-rate', '10400'], ['#make-filter', '-1']])
        await setField(selector, value);
      if (await session.page.$eval('#make-thin', (e) => e.checked)) await session.page.click('#make-thin');
      const summaryOf = (clip) => {
        const { frames, frame_rate, sample_rate, block_length, duration } = JSON.parse(zafplay(['--json', clip]).out);
        return { frames, frame_rate, sample_rate, block_length, duration };
      };
      // Pieces starting on a key frame, between two, by frame number, and ending past the end.
      const pieces = [['30s', '33s'], ['31.3s', '34.3s'], ['100', '141'], ['58s', '1:10']];
      for (const [i, [start, end]] of pieces.entries()) {
        const name = `piece${i}`;
        fs.copyFileSync(file('minute.mp4'), file(`${name}.mp4`));
        h.mustRun(dir, 'zafmake', ['-q', '-y', `--start=${start}`, `--end=${end}`, '-o', `want-${name}.zaf`, `${name}.mp4`]);
        await takeForMaking(`${name}.mp4`);
        await setField('#make-start', start);
        await setField('#make-end', end);
        await session.page.click('#make');
        await madeOrStopped();
        assert.match(await makeStatus(), new RegExp(`^made ${name}\\.zaf `), `${start} to ${end}`);
        fs.writeFileSync(file(`${name}.zaf`), await h.saved(session, '#make-save', `${name}.zaf`));
        assert.deepEqual(summaryOf(`${name}.zaf`), summaryOf(`want-${name}.zaf`), `${start} to ${end}`);
      }
      // An end before the start, a piece that holds no frame, a start past the end.
      await takeForMaking('minute.mp4');
      for (const [start, end] of [['10s', '5s'], ['0.50s', '0.51s'], ['70s', '']]) {
        const refused = h.run(dir, 'zafmake', ['-q', '-y', `--start=${start}`, ...(end ? [`--end=${end}`] : []),
                                               '-o', 'never.zaf', 'minute.mp4']);
        assert.notEqual(refused.status, 0, `${start} to ${end}`);
        await setField('#make-start', start);
        await setField('#make-end', end);
        await session.page.click('#make');
        await madeOrStopped();
        // zafmake says it of the file through kommake, or of its options before any file.
        const reason = refused.err.split('\n')[0].replace(/^zafmake: (minute\.mp4: kommake: minute\.mp4: )?/, '');
        assert.equal(await makeStatus(), `minute.mp4: ${reason}`, `${start} to ${end}`);
      }
      await setField('#make-start', '');
      await setField('#make-end', '');
      assert.deepEqual(session.errors, []);
    });

    // The maker's options that zafmake's table has and the maker takes, set as args say
    // ("--name=value" or "--name"), the others emptied.
    const kOptionFields = ['level', 'weights', 'black', 'white', 'gamma', 'brightness', 'contrast', 'volume',
                           'loudness', 'duration', 'fps', 'crop', 'start', 'end', 'preview', 'scale', 'aspect'];
    const kOptionBoxes = ['thin', 'no-drift', 'no-autorotate', 'no-normalise', 'compress'];
    async function setOptions(args) {
      const given = new Map(args.map((a) => { const [n, ...v] = a.slice(2).split('='); return [n, v.join('=')]; }));
      for (const name of kOptionFields) await setField(`#make-${name}`, given.get(name) ?? '');
      for (const name of kOptionBoxes)
        if (given.has(name) !== await session.page.$eval(`#make-${name}`, (e) => e.checked))
          await session.page.click(`#make-${name}`);
      await setField('#make-rate', given.get('rate') ?? '10400');
      await setField('#make-filter', { flicker: '1', average: '2' }[given.get('filter')] ?? '-1');
      await session.page.click(given.has('no-dither') ? '#make-no-dither' : '#make-dither');
      await session.page.click(given.has('fill') ? '#make-fill' : '#make-fit');
    }
    const clipSummary = (clip) => {
      const { frames, frame_rate, sample_rate, block_length, duration } = JSON.parse(zafplay(['--json', clip]).out);
      return { frames, frame_rate, sample_rate, block_length, duration };
    };
    // The share of the pixels of every frame that have the same grey in the two clips, as
    // zafplay draws them.
    function greysAgree(a, b) {
      let same = 0, all = 0;
      const [fa, fb] = [a, b].map((clip) => {
        const frames = file(`${clip}-greys`);
        fs.rmSync(frames, { recursive: true, force: true });
        h.mustRun(dir, 'zafplay', ['--frames-dir', frames, clip]);
        return frames;
      });
      for (const name of fs.readdirSync(fa)) {
        const [ga, gb] = [fa, fb].map((frames) => h.videoGreys(path.join(frames, name), 0));
        for (let i = 0; i < ga.length; ++i) same += ga[i] === gb[i] ? 1 : 0;
        all += ga.length;
      }
      return same / all;
    }
    // The sound's RMS level in dB, from zafplay's 8-bit WAV.
    const soundLevel = (clip) => {
      h.mustRun(dir, 'zafplay', ['--wav', `${clip}.wav`, clip]);
      const samples = fs.readFileSync(file(`${clip}.wav`)).subarray(44);
      const power = samples.reduce((sum, b) => sum + (b - 128) ** 2, 0) / samples.length;
      return 10 * Math.log10(power / 128 ** 2);
    };

    // The mean of the sound's 8-bit samples (128 the middle), from the WAV soundLevel wrote.
    const soundMiddle = (clip) => {
      const samples = fs.readFileSync(file(`${clip}.wav`)).subarray(44);
      return samples.reduce((sum, b) => sum + b, 0) / samples.length;
    };

    test('a video made with zafmake\'s options is zafmake\'s clip with them', async () => {
      // Greys agree as far as the browser's pictures let them: about as well as on the clip
      // made with no option. Each nearest grey, not dithered, where a dither would carry small
      // differences on. firefox-esr gives RGB frames, whose luma the tone's steep middle
      // (contrast 1.5, gamma 2.5) sets further off the file's own.
      const cases = [
        ['plain-options', 'options.mp4', []],
        // The picture's tone, levels and weights: the greys; a changed picture.
        ['tone', 'options.mp4', ['--gamma=2.5', '--contrast=1.5', '--brightness=-0.1']],
        ['levels', 'options.mp4', ['--black=3', '--white=2', '--weights=0,255,0', '--no-dither']],
        // The cut and the turn the file asks for, or not.
        ['crop', 'options.mp4', ['--crop=120x90+100+50']],
        ['turned', 'portrait.mp4', []],
        ['stored', 'portrait.mp4', ['--no-autorotate', '--crop=200x100+20+30']],
        // The frame rate asked for, and a piece by its length.
        ['fps', 'options.mp4', ['--fps=12', '--rate=15600']],
        ['length', 'options.mp4', ['--start=5', '--duration=10']],
        ['timed', 'options.mp4', ['--duration=0.5s']],
        // What the chain makes of the sound and the frames, and the loudness.
        ['chain', 'options.mp4', ['--level=3', '--filter=flicker', '--volume=0.5']],
        // Without the centring drift the decoded sound wanders off the middle (so its level
        // says nothing).
        ['drift', 'options.mp4', ['--no-drift']],
        ['loud', 'options.mp4', ['--loudness=-30']],
      ];
      let agreement = 1;
      const agreed = [];
      for (const [name, source, options] of cases) {
        const args = options.includes('--no-dither') ? options : [...options, '--no-dither'];
        fs.copyFileSync(file(source), file(`${name}.mp4`));
        h.mustRun(dir, 'zafmake', [...args, '-q', '-y', '-o', `want-${name}.zaf`, `${name}.mp4`]);
        await takeForMaking(`${name}.mp4`);
        await setOptions(args);
        await session.page.click('#make');
        await madeOrStopped();
        assert.match(await makeStatus(), new RegExp(`^made ${name}\\.zaf `), name);
        fs.writeFileSync(file(`${name}.zaf`), await h.saved(session, '#make-save', `${name}.zaf`));
        assert.deepEqual(clipSummary(`${name}.zaf`), clipSummary(`want-${name}.zaf`), name);
        const agree = greysAgree(`${name}.zaf`, `want-${name}.zaf`);
        agreed.push(`${name} ${(100 * agree).toFixed(1)} %`);
        if (name === 'plain-options') agreement = agree - (kind.name === 'chromium' ? 0.03 : 0.25);
        assert.ok(agree >= agreement, `${name}: ${(100 * agree).toFixed(1)} % of the greys are zafmake's`);
        if (name === 'drift') {
          for (const clip of [`${name}.zaf`, `want-${name}.zaf`]) {
            soundLevel(clip);
            assert.ok(Math.abs(soundMiddle(clip) - 128) > 20, `${clip}: its sound's mean ${soundMiddle(clip)}`);
          }
          continue;
        }
        const [got, want] = [soundLevel(`${name}.zaf`), soundLevel(`want-${name}.zaf`)];
        assert.ok(Math.abs(got - want) <= 1, `${name}: ${got} dB, zafmake ${want} dB`);
      }
      // The options changed what was made.
      for (const name of ['tone', 'levels', 'crop', 'turned'])
        assert.ok(greysAgree(`want-${name}.zaf`, 'want-plain-options.zaf') < 0.8, `${name} is no plain clip`);
      assert.ok(soundLevel('want-loud.zaf') < soundLevel('want-plain-options.zaf') - 4);
      assert.ok(soundLevel('want-chain.zaf') < soundLevel('want-plain-options.zaf') - 5);
      assert.ok(Math.abs(soundMiddle('want-plain-options.zaf') - 128) < 5);
      console.log(`${kind.name}: greys agreeing with zafmake's: ${agreed.join(', ')}`);
      await setOptions([]);
      assert.deepEqual(session.errors, []);
    });

    test('a bad option is refused with zafmake\'s words before anything is made', async () => {
      await takeForMaking('options.mp4');
      for (const args of [['--gamma=11'], ['--brightness=x'], ['--weights=0,0,0'], ['--weights=1,2'],
                          ['--black=16'], ['--black=8', '--white=8'], ['--black=9', '--white=6'],
                          ['--fps=0'], ['--loudness=-41'], ['--crop=0x10+0+0'], ['--crop=400x10+0+0'],
                          ['--volume=200'], ['--thin', '--volume=2'], ['--level=5'],
                          ['--duration=0'], ['--duration=2', '--end=5'], ['--start=1.5x'],
                          ['--preview=0', '--scale=9'], ['--preview=0', '--aspect=tall'], ['--scale=2'],
                          ['--preview=1s', '--start=2'], ['--preview=1.5'], ['--preview=100s']]) {
        const refused = h.run(dir, 'zafmake', [...args, '-q', '-y', '-o', 'never.zaf', 'options.mp4']);
        assert.notEqual(refused.status, 0, args.join(' '));
        await setOptions(args);
        await session.page.click('#make');
        await madeOrStopped();
        // zafmake says it of its options, of the file, or through kommake of the file.
        const reason = refused.err.split('\n')[0]
          .replace(/^zafmake: (options\.mp4: )?(kommake: options\.mp4: )?/, '');
        const shown = (await makeStatus()).replace(/^options\.mp4: /, '');
        assert.equal(shown, reason, args.join(' '));
      }
      assert.equal(fs.existsSync(file('never.zaf')), false);
      await setOptions([]);
      assert.deepEqual(session.errors, []);
    });

    test('a preview is the frame zafmake --preview draws, and no clip is made', async () => {
      // A capture's frame is the chain's, pixel for pixel; a video's, each pixel its nearest
      // grey, as near as the browser's pictures let it (firefox-esr's come as RGB).
      const near = kind.name === 'chromium' ? 0.95 : 0.6;
      const cases = [
        ['shot.kom', 'capture.kom', ['--preview=5'], 1],
        ['shot.mp4', 'options.mp4', ['--preview=0.5s', '--no-dither'], near],
        ['small.mp4', 'options.mp4', ['--preview=9', '--scale=1', '--aspect=square', '--gamma=1.5', '--no-dither'], near],
        ['filled.webm', 'wide.webm', ['--preview=1s', '--fill', '--scale=2', '--no-dither'], near],
      ];
      const figures = [];
      for (const [name, source, args, share] of cases) {
        fs.copyFileSync(file(source), file(name));
        const at = args[0].slice('--preview='.length);
        const png = `${name.replace(/\.[^.]*$/, '')}-${at}.png`;
        h.mustRun(dir, 'zafmake', [...args, '-q', '-y', '-o', `want-${png}`, name]);
        await takeForMaking(name);
        await setOptions(args);
        await session.page.click('#make');
        await madeOrStopped();
        assert.equal(await makeStatus(), `made ${png}: the frame due at ${at}`, name);
        assert.equal(await session.page.$eval('#maker-preview', (e) => e.hidden), false);
        const got = await h.saved(session, '#make-save', png);
        const alike = await h.pixelsAlike(session.page, fs.readFileSync(file(`want-${png}`)), got);
        figures.push(`${png} ${(100 * alike).toFixed(1)} %`);
        assert.ok(alike >= share, `${png}: ${(100 * alike).toFixed(1)} % of the pixels are zafmake's`);
        // The page shows what it saves.
        assert.equal(await session.page.evaluate(async (bytes) => {
          const shown = document.getElementById('maker-preview');
          const bitmap = await createImageBitmap(new Blob([Uint8Array.from(bytes)]));
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          canvas.getContext('2d').drawImage(bitmap, 0, 0);
          const a = canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
          const b = shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
          return a.length === b.length && a.every((v, i) => v === b[i]);
        }, [...got]), true, png);
      }
      // The options drew another picture.
      h.mustRun(dir, 'zafmake', ['-q', '-y', '--preview=1s', '--scale=2', '--no-dither', '-o', 'plain.png', 'filled.webm']);
      assert.ok(await h.pixelsAlike(session.page, fs.readFileSync(file('plain.png')),
                                    fs.readFileSync(file('want-filled-1s.png'))) < 0.8);
      console.log(`${kind.name}: previews' pixels agreeing with zafmake's: ${figures.join(', ')}`);
      await setOptions([]);
      assert.deepEqual(session.errors, []);
    });

    test('the maker notes a frame rate the clip misses, as zafmake does', async () => {
      for (const [args, noted] of [[['--fps=24'], true], [['--fps=24', '--rate=15600'], false]]) {
        fs.copyFileSync(file('options.mp4'), file('rated.mp4'));
        const { notes } = JSON.parse(h.mustRun(dir, 'zafmake', [...args, '--json', '-y', '-o', 'want-rated.zaf',
                                                               'rated.mp4']).out).inputs[0];
        assert.equal(notes?.length ?? 0, noted ? 1 : 0, args.join(' '));
        await takeForMaking('rated.mp4');
        await setOptions(args);
        await session.page.click('#make');
        await madeOrStopped();
        const note = noted ? `; note: ${notes[0].replace(/^rated\.mp4: /, '')}` : '';
        const status = await makeStatus();
        assert.ok(/^made rated\.zaf \(\d+ bytes\)/.test(status) && status.endsWith(`bytes)${note}`), status);
      }
      await setOptions([]);
      assert.deepEqual(session.errors, []);
    });

    test('a video the page does not read is refused, with what it takes', async () => {
      await takeForMaking('old.avi');
      assert.equal(await makeStatus(), 'old.avi: an AVI file, which zafmake reads and the page does not ' +
                                       '(it takes MP4, MOV, WebM, MKV, Ogg and GIF)');
      assert.equal(await session.page.$eval('#make', (e) => e.disabled), true);
      await takeForMaking('notes.txt');
      assert.equal(await makeStatus(), 'notes.txt: not a KOM capture, nor a video the page reads ' +
                                       '(it takes MP4, MOV, WebM, MKV, Ogg and GIF)');
      assert.deepEqual(session.errors, []);
    });

    test('each frame of a video\'s clip shows the picture due by its time, as kommake picks them', async () => {
      await takeForMaking('numbered.webm');
      for (const [selector, value] of [['#make-rate', '15600'], ['#make-filter', '-1'],
                                       ['#make-start', ''], ['#make-end', '']])
        await setField(selector, value);
      await session.page.click('#make-no-dither');
      await session.page.click('#make');
      await madeOrStopped();
      assert.match(await makeStatus(), /^made numbered\.zaf /);
      await session.page.waitForFunction(
        () => document.getElementById('name').textContent === 'numbered.zaf');
      // The number each frame shows, read from its row of eight cells (white for 1), drawn
      // by the module at scale 1 with square pixels: the picture 320 x 240 fills the width
      // of the 96 x 92 frame, rows 1 to 90, its cells 12 pixels wide in rows 1 to 23.
      const shown = await session.page.evaluate(async () => {
        const core = await import(new URL('core.js', document.baseURI).href);
        const numbers = [];
        for (let frame = 0; ; ++frame) {
          const image = core.frameImage(frame, 1, true);
          if (image === null) return numbers;
          let n = 0;
          for (let cell = 0; cell < 8; ++cell)
            n = 2 * n + (image.data[4 * (12 * image.width + 12 * cell + 6)] > 128 ? 1 : 0);
          numbers.push(n);
        }
      });
      const frames = Number((await position()).match(/ \/ (\d+)$/)[1]);
      assert.ok(frames >= 14, `${frames} frames`);
      assert.deepEqual(shown, [...Array(frames).keys()].map((i) => Math.min(i, 14)));
      assert.deepEqual(session.errors, []);
    });

    test('the module draws the frames a clip has, and none past its last', async () => {
      await h.openFile(session.page, file('clip5.zaf'));
      const drawn = await session.page.evaluate(async () => {
        const core = await import(new URL('core.js', document.baseURI).href);
        return [-1, 0, 11, 12, 13].map((frame) => core.frameImage(frame, 2, false) !== null);
      });
      assert.deepEqual(drawn, [false, true, true, false, false]);
      assert.deepEqual(session.errors, []);
    });

    // A sound device whose clock the test sets, in place of the browser's: the frame shown
    // is the one whose sound block is playing, and the sound starts at the frame's block.
    function fakeSoundDevice() {
      window.soundClock = { seconds: 0, startedAt: [] };
      window.AudioContext = class {
        constructor() { this.state = 'running'; this.destination = {}; }
        get currentTime() { return window.soundClock.seconds; }
        resume() { return Promise.resolve(); }
        createBuffer(channels, length, sampleRate) {
          const data = new Float32Array(length);
          return { length, sampleRate, getChannelData: () => data };
        }
        createBufferSource() {
          return { connect() {}, stop() {},
                   start(when, offset) { window.soundClock.startedAt.push(offset); } };
        }
      };
    }

    test('the sound\'s clock paces the picture, a frame to a block of sound', async () => {
      const played = await h.openPage(browser, kind, server.url, file('downloads'), fakeSoundDevice);
      try {
        await played.page.bringToFront();
        const { block_length: block, sample_rate: rate } = JSON.parse(zafplay(['--json', 'clip5.zaf']).out);
        const frameSeconds = (2 * block) / rate;  // a frame's block, two samples a byte
        await h.openFile(played.page, file('clip5.zaf'));
        const shownAt = () => played.page.$eval('#position', (e) => e.textContent);
        await played.page.keyboard.press('ArrowRight');
        await played.page.keyboard.press(' ');  // plays from frame 2
        await played.page.waitForFunction(() => window.soundClock.startedAt.length === 1);
        const offset = await played.page.evaluate(() => window.soundClock.startedAt[0]);
        assert.ok(Math.abs(offset - frameSeconds) < 1e-9, `the sound starts ${offset} s in`);
        // Three and a half frames' sound on: the fourth frame after the first.
        await played.page.evaluate((s) => { window.soundClock.seconds = s; }, 3.5 * frameSeconds);
        await played.page.waitForFunction(
          () => document.getElementById('position').textContent !== 'frame 2 / 12');
        assert.equal(await shownAt(), 'frame 5 / 12');
        await played.page.keyboard.press(' ');
        assert.deepEqual(played.errors, []);
      } finally {
        await played.page.close();
        await session.page.bringToFront();
      }
    });

    test('saved frames, contact sheets and sounds are zafplay\'s', async () => {
      for (const [name, scale, aspect] of [['capture.kom', 2, 'square'], ['clip5.zaf', 1, 'screen']]) {
        const stem = name.replace(/\.[^.]*$/, '');
        const out = `out-${stem}`;
        fs.mkdirSync(file(out));
        h.mustRun(dir, 'zafplay', [`--frames-dir=${out}`, `--sheet=${out}/sheet.png`,
                                   `--wav=${out}/sound.wav`, `--scale=${scale}`,
                                   `--aspect=${aspect}`, name]);
        await h.openFile(session.page, file(name));
        await setLook(scale, aspect === 'square');
        await session.page.keyboard.press('ArrowRight');
        const checks = [['#save-frame', `${stem}-frame-0001.png`, `${out}/frame-0001.png`],
                        ['#save-sheet', `${stem}-sheet.png`, `${out}/sheet.png`]];
        for (const [button, savedName, want] of checks) {
          const bytes = await h.saved(session, button, savedName);
          assert.equal(await h.pixelDifference(session.page, fs.readFileSync(file(want)), bytes),
                       null, savedName);
        }
        const wav = await h.saved(session, '#save-wav', `${stem}.wav`);
        assert.ok(wav.equals(fs.readFileSync(file(`${out}/sound.wav`))), `${stem}.wav`);
      }
      assert.deepEqual(session.errors, []);
    });

    test('the clip saved as a video, as zafplay --video makes it', async () => {
      h.mustRun(dir, 'zafplay', ['--frames-dir=video-frames', '--scale=4', '--aspect=screen', 'clip5.zaf']);
      await h.openFile(session.page, file('clip5.zaf'));
      const summary = JSON.parse(zafplay(['--json', 'clip5.zaf']).out);
      const note = await session.page.$eval('#video-note', (e) => e.textContent);
      const mp4 = !(await session.page.$eval('#save-mp4', (e) => e.disabled));
      if (kind.name === 'chromium') assert.ok(mp4, `MP4 offered: ${note}`);  // it encodes H.264
      assert.match(note, mp4 ? /MP4: H\.264 \+ Opus \(this browser encodes no AAC/ : /no MP4/);
      for (const [button, codecs] of [['#save-webm', ['vp9', 'vp8']], ...(mp4 ? [['#save-mp4', ['h264']]] : [])]) {
        const saved = `clip5.${button.slice(6)}`;
        const bytes = await h.saved(session, button, saved);
        const got = file(`video-${saved}`);
        fs.writeFileSync(got, bytes);
        const { streams, format } = h.probe(got);
        const picture = streams.find((s) => s.codec_type === 'video');
        const sound = streams.find((s) => s.codec_type === 'audio');
        assert.ok(codecs.includes(picture.codec_name), `${saved}: ${picture.codec_name}`);
        assert.deepEqual([picture.width, picture.height], [480, 368], saved);
        assert.equal(Number(picture.nb_read_frames), summary.frames, saved);
        const frame = 1 / summary.frame_rate;
        assert.ok(Math.abs(Number(format.duration) - summary.duration) <= frame,
                  `${saved}: ${format.duration} s, not ${summary.duration}`);
        assert.equal(sound?.codec_name, 'opus', saved);
        assert.ok(Math.abs(Number(sound.duration ?? format.duration) - summary.duration) <= frame, saved);
        // Each frame's greys are zafplay's, but for what the encoder loses.
        for (const n of [0, 5, 11]) {
          const want = h.videoGreys(file(`video-frames/frame-${String(n).padStart(4, '0')}.png`), 0);
          const shown = h.videoGreys(got, n);
          assert.equal(shown.length, want.length, `${saved} frame ${n}`);
          let off = 0;
          for (let i = 0; i < want.length; ++i) off += Math.abs(want[i] - shown[i]);
          assert.ok(off / want.length < 6, `${saved} frame ${n}: greys ${off / want.length} off on average`);
        }
      }
      assert.match(await session.page.$eval('#video-status', (e) => e.textContent), /^saved clip5\.\w+ \(12 frames, 480 x 368/);
      assert.deepEqual(session.errors, []);
    });

    // Run last, after every load of the page (a favicon is asked for after the page loads).
    test('the page asks for no file that is not there', () => {
      assert.deepEqual(server.notFound, []);
    });
  });
}
