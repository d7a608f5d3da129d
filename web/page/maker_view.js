// The "Make a clip" face: a capture or a video in, zafmake's main options, progress and a
// cancel, the clip opened in the viewer and offered for saving. A video is made into a
// capture first, in the maker's worker (video_reader.js), then the capture into the clip as
// a capture is.
import { checkOptions, readPosition } from './core.js';
import { buildMakerForm } from './maker_form.js';
import { makeClip } from './maker.js';
import { formOptions } from './options.js';
import { previewAt, showPreview } from './preview.js';
import { download } from './save.js';

const $ = (id) => document.getElementById(id);

// The stem of a name: "take1.kom" -> "take1".
const stem = (name) => name.replace(/\.[^.]*$/, '') || name;

// dropArea(area, take) hands files dropped on area to take; openClip(blob, name) shows a
// file in the viewer and gives what the module found in it (null when it could not be read).
export function setUpMaker(dropArea, openClip) {
  buildMakerForm($('make-options'));
  let source = null;  // { name, bytes, frames } of a capture, { name, file } of a video
  let running = null;
  let made = null;    // { name, blob } of the clip (or the preview's PNG) made last
  let shown = null;   // the clip made last as opened in the viewer, while the viewer shows it

  // The note that the clip made is open below holds only while it is.
  document.addEventListener('viewer-opens', ({ detail: file }) => {
    if (file !== shown) shown = null;
    $('make-open').hidden = shown === null;
  });

  const status = (text) => { $('make-status').textContent = text; };

  // A file that starts as no member of the family is taken for a video.
  async function take(file) {
    made = null;
    $('make-done').hidden = true;
    $('maker-preview').hidden = true;
    source = null;
    $('make').disabled = true;
    const magic = String.fromCharCode(...new Uint8Array(await file.slice(0, 3).arrayBuffer()));
    if (magic !== 'KOM' && magic !== 'ZAF') {
      const { probeVideo } = await import('./video_reader.js');
      let video;
      try {
        video = await probeVideo(file);
      } catch (error) {
        status(`${file.name}: ${error.message}`);
        return;
      }
      source = { name: file.name, file };
      $('make').disabled = false;
      status(`${file.name}: a video of ${video.seconds.toFixed(2)} s, ` +
             `${video.width} x ${video.height}; ready to make`);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const capture = await openClip(file, file.name);  // the capture is shown as it is first
    if (capture === null) {
      status(`${file.name}: cannot be read`);
      return;
    }
    if (capture.kind !== 'KOM' || !capture.playable) {
      const why = capture.kind === '' || capture.kind === 'KOM' ? capture.problem
        : `a ${capture.kind} clip, not a KOM capture`;
      status(`${file.name}: ${why}`);
      return;
    }
    source = { name: file.name, bytes, frames: capture.frameCount };
    $('make').disabled = false;
    status(`${file.name}: ${capture.frameCount} frames; ready to make`);
  }

  // The form's options, refused with zafmake's message before anything is made.
  function options() {
    const given = formOptions($('make-options'));
    const problem = checkOptions(given, source.file !== undefined);
    if (problem !== '') throw new Error(`${source.name}: ${problem}`);
    const start = readPosition($('make-start').value), end = readPosition($('make-end').value);
    return { given, soundRate: Number($('make-rate').value), thin: $('make-thin').checked,
             filter: Number($('make-filter').value), dither: $('make-dither').checked,
             fill: $('make-fill').checked, noNormalise: $('make-no-normalise').checked,
             compress: $('make-compress').checked, start, end };
  }

  function busy(on) {
    $('make').disabled = on;
    $('make-cancel').hidden = !on;
    $('make-progress').hidden = !on;
    $('maker').setAttribute('aria-busy', String(on));
  }

  async function make() {
    if (source === null || running !== null) return;
    let chosen;
    try {
      chosen = options();
    } catch (error) {
      status(error.message);
      return;
    }
    const at = previewAt(chosen.given);
    const name = at === null ? `${stem(source.name)}.zaf` : `${stem(source.name)}-${at}.png`;
    made = null;
    $('make-done').hidden = true;
    $('maker-preview').hidden = true;
    $('make-progress').value = 0;
    busy(true);
    status(`making ${name}`);
    try {
      const from = source.file ? { video: source.file } : { capture: source.bytes, frames: source.frames };
      running = makeClip(from, chosen, (fraction, line) => {
        $('make-progress').value = fraction;
        status(`making ${name}: ${line}`);
      });
      const { clip: bytes, preview, note, moduleBytes } = await running.made;
      // Kept on the maker for whoever measures the page (web/tests/memory_video.mjs).
      $('maker').dataset.moduleBytes = moduleBytes;
      // kommake's notes, as zafmake shows them.
      const notes = note.split('\n').filter((line) => line !== '').map((line) => `; note: ${line}`).join('');
      $('make-save').textContent = `save ${name}`;
      if (preview !== undefined) {
        made = { name, blob: await showPreview($('maker-preview'), preview) };
        status(`made ${name}: the frame due at ${at}` + notes);
        shown = null;
        $('make-open').hidden = true;
        $('make-done').hidden = false;
        return;
      }
      made = { name, blob: new Blob([bytes], { type: 'application/octet-stream' }) };
      status(`made ${name} (${bytes.length} bytes)` + notes);
      $('make-done').hidden = false;
      shown = new Blob([bytes]);
      await openClip(shown, name);
    } catch (error) {
      status(error.message === 'cancelled' ? `${name}: cancelled` : `${source.name}: ${error.message}`);
    } finally {
      running = null;
      busy(false);
    }
  }

  $('make-file').addEventListener('change', () => {
    const file = $('make-file').files[0];
    $('make-file').value = '';
    if (file !== undefined) take(file);
  });
  dropArea($('maker'), take);
  $('make').addEventListener('click', make);
  $('make-cancel').addEventListener('click', () => running?.cancel());
  $('make-save').addEventListener('click', () => {
    if (made !== null) download(made.blob, made.name);
  });
}
