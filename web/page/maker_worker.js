// Making a clip away from the page's thread: a capture, or a video read here and made into
// a capture first (video_reader.js). The page keeps drawing the progress this worker posts,
// and a cancel ends the work at once (the page ends the worker).
import { takeOptions } from './options.js';
import { previewImage } from './preview.js';
import { captureVideo } from './video_reader.js';
import createModule from './zaftools.js';

const ready = createModule({
  onStep: (index, count, name, countsFrames) =>
    postMessage({ kind: 'step', index, count, name, countsFrames }),
  onFrame: (counter) => postMessage({ kind: 'frame', counter }),
});

// A capture file the page read is copied into the module; one made from a video is in it
// already, and stays there (a long video's capture is large).
async function capture(core, data) {
  if (data.capture === undefined)
    return captureVideo(core, data.video, data.options,
                        (frames) => postMessage({ kind: 'planned', frames }),
                        (fraction) => postMessage({ kind: 'reading', fraction }));
  const input = core._zaf_input(data.capture.length);  // may grow the memory, and so renew HEAPU8
  if (input === 0) throw new Error('too large to hold in memory');
  core.HEAPU8.set(data.capture, input);
  return { frames: data.frames, note: '' };
}

onmessage = async ({ data }) => {
  const core = await ready;
  const o = data.options;
  let made;
  try {
    // The form's options, in this module too: the capture's and the clip's.
    const problem = takeOptions(core, o.given, data.video !== undefined);
    if (problem !== '') throw new Error(problem);
    made = await capture(core, data);
  } catch (error) {
    postMessage({ kind: 'failed', problem: error.message });
    return;
  }
  postMessage({ kind: 'captured', frames: made.frames, note: made.note });
  // A video's capture is the piece its start and end pick already, as kommake makes it for
  // zafmake; a capture's frames are trimmed in the chain.
  const none = { kind: 0, value: 0 };
  const video = data.capture === undefined;
  const [start, end] = video ? [none, none] : [o.start, o.end];
  const make = video ? core._zaf_make_captured : core._zaf_make;
  const ok = make(o.soundRate, o.thin ? 1 : 0, o.filter, start.kind, start.value, end.kind, end.value) === 1;
  if (!ok) {
    postMessage({ kind: 'failed', problem: core.UTF8ToString(core._zaf_make_problem()) });
    return;
  }
  // The module's memory never shrinks: its size now is the most it took.
  const moduleBytes = core.HEAPU8.length;
  const preview = previewImage(core);
  if (preview !== null) {
    postMessage({ kind: 'done', preview, note: made.note, moduleBytes }, [preview.pixels.buffer]);
    return;
  }
  const at = core._zaf_made();
  const clip = core.HEAPU8.slice(at, at + core._zaf_made_size());
  postMessage({ kind: 'done', clip, note: made.note, moduleBytes }, [clip.buffer]);
};
