// Making a ZAF5 clip from a capture in a worker, with its progress and a way to stop it.

// Starts making a clip of capture (its bytes, frames frames) under options. onProgress gets
// a fraction done and a line saying what runs. The promise gives the clip's bytes, or
// rejects with the reason; cancel() stops the work and rejects it with 'cancelled'.
export function makeClip(capture, frames, options, onProgress) {
  const worker = new Worker(new URL('./maker_worker.js', import.meta.url), { type: 'module' });
  let reject;
  const made = new Promise((resolve, fail) => {
    reject = fail;
    let step = { index: 0, count: 1, name: '', countsFrames: false };
    worker.onmessage = ({ data }) => {
      if (data.kind === 'step') {
        step = data;
        onProgress(data.index / data.count, `${data.name} (step ${data.index + 1} of ${data.count})`);
      } else if (data.kind === 'frame' && step.countsFrames) {
        const part = Math.min(1, (data.counter + 1) / frames);
        onProgress((step.index + part) / step.count,
                   `${step.name} (step ${step.index + 1} of ${step.count}), frame ${data.counter}`);
      } else if (data.kind === 'done') {
        resolve(data.clip);
      } else if (data.kind === 'failed') {
        fail(new Error(data.problem));
      }
    };
    worker.onerror = (event) => fail(new Error(event.message || 'the maker stopped'));
  });
  const finished = made.finally(() => worker.terminate());
  worker.postMessage({ capture, options });
  return {
    made: finished,
    cancel: () => {
      worker.terminate();
      reject(new Error('cancelled'));
    },
  };
}
