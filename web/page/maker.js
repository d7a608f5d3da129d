// Making a ZAF5 clip in a worker, with its progress and a way to stop it.

// Starts making a clip of source under options: { capture, frames } (a capture's bytes and
// frame count) or { video } (a picked file, read in the worker into a capture first, which
// takes the first half of the progress). onProgress gets a fraction done and a line saying
// what runs. The promise gives { clip, note } (the clip's bytes, the capture's notes one a
// line, '' for none; with --preview, preview, its image, in place of the clip), or rejects with the reason; cancel() stops the work and rejects it with 'cancelled'.
export function makeClip(source, options, onProgress) {
  const worker = new Worker(new URL('./maker_worker.js', import.meta.url), { type: 'module' });
  const share = source.video !== undefined ? 0.5 : 0;
  let frames = source.frames ?? 1;
  let reject;
  const made = new Promise((resolve, fail) => {
    reject = fail;
    let step = { index: 0, count: 1, name: '', countsFrames: false };
    const chain = (fraction, line) => onProgress(share + (1 - share) * fraction, line);
    worker.onmessage = ({ data }) => {
      if (data.kind === 'planned') {
        frames = data.frames;
      } else if (data.kind === 'reading') {
        onProgress(share * data.fraction, `the video's frames, ${Math.round(100 * data.fraction)}%`);
      } else if (data.kind === 'step') {
        step = data;
        chain(data.index / data.count, `${data.name} (step ${data.index + 1} of ${data.count})`);
      } else if (data.kind === 'frame' && step.countsFrames) {
        const part = Math.min(1, (data.counter + 1) / frames);
        chain((step.index + part) / step.count,
              `${step.name} (step ${step.index + 1} of ${step.count}), frame ${data.counter}`);
      } else if (data.kind === 'done') {
        resolve({ clip: data.clip, preview: data.preview, note: data.note, moduleBytes: data.moduleBytes });
      } else if (data.kind === 'failed') {
        fail(new Error(data.problem));
      }
    };
    worker.onerror = (event) => fail(new Error(event.message || 'the maker stopped'));
  });
  const finished = made.finally(() => worker.terminate());
  worker.postMessage({ ...source, options });
  return {
    made: finished,
    cancel: () => {
      worker.terminate();
      reject(new Error('cancelled'));
    },
  };
}
