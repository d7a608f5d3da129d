// Making a clip away from the page's thread: the page keeps drawing the progress this
// worker posts, and a cancel ends the work at once (the page ends the worker).
import createModule from './zaftools.js';

const ready = createModule({
  onStep: (index, count, name, countsFrames) =>
    postMessage({ kind: 'step', index, count, name, countsFrames }),
  onFrame: (counter) => postMessage({ kind: 'frame', counter }),
});

onmessage = async ({ data }) => {
  const core = await ready;
  const { capture, options: o } = data;
  const input = core._zaf_input(capture.length);  // may grow the memory, and so renew HEAPU8
  if (input === 0) {
    postMessage({ kind: 'failed', problem: 'too large to hold in memory' });
    return;
  }
  core.HEAPU8.set(capture, input);
  const made = core._zaf_make(o.soundRate, o.thin ? 1 : 0, o.filter, o.start.kind, o.start.value,
                              o.end.kind, o.end.value) === 1;
  if (!made) {
    postMessage({ kind: 'failed', problem: core.UTF8ToString(core._zaf_make_problem()) });
    return;
  }
  const at = core._zaf_made();
  const clip = core.HEAPU8.slice(at, at + core._zaf_made_size());
  postMessage({ kind: 'done', clip }, [clip.buffer]);
};
