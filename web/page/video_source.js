// A video as the browser's own media stack decodes it: its pictures, each picked by its
// presentation time, drawn into the frame where the capture core places them, and its
// sound decoded by Web Audio at the rate the capture core asks for, mixed to mono.
import { captureMaker } from './core.js';

const kFrameWidth = 96, kFrameHeight = 92;

// The video in file, ready to seek; null when this browser cannot play it.
export async function openVideo(file) {
  const video = document.createElement('video');
  video.muted = true;
  video.preload = 'auto';
  video.src = URL.createObjectURL(file);
  const ready = await new Promise((resolve) => {
    video.onloadeddata = () => resolve(true);
    video.onerror = () => resolve(false);
  });
  if (!ready || !(video.duration > 0) || video.videoWidth === 0) {
    URL.revokeObjectURL(video.src);
    return null;
  }
  return video;
}

export function closeVideo(video) {
  URL.revokeObjectURL(video.src);
  video.removeAttribute('src');
  video.load();
}

function seek(video, time) {
  return new Promise((resolve) => {
    video.onseeked = () => resolve();
    video.currentTime = time;
  });
}

// The sound of file as mono 16-bit samples at sampleRate; empty when it has none.
async function decodeSound(file, seconds, sampleRate) {
  const context = new OfflineAudioContext(1, Math.max(1, Math.ceil(seconds * sampleRate)), sampleRate);
  let sound;
  try {
    sound = await context.decodeAudioData(await file.arrayBuffer());
  } catch {
    return new Int16Array(0);  // no sound track, or none this browser decodes
  }
  const mono = new Int16Array(sound.length);
  const channels = [...Array(sound.numberOfChannels).keys()].map((c) => sound.getChannelData(c));
  for (let i = 0; i < mono.length; ++i) {
    let sum = 0;
    for (const data of channels) sum += data[i];
    mono[i] = Math.max(-32768, Math.min(32767, Math.round((sum / channels.length) * 32767)));
  }
  return mono;
}

// Makes a KOM capture of the video for a clip of options (soundRate, thin, dither) as
// zafmake has kommake make one: its bytes, frame count and the capture core's note ('' for
// none). Each frame shows the picture the video shows at the time the core gives for it (the
// latest due by then, as kommake picks pictures). onProgress
// gets the fraction of frames done; stopped() is asked between frames and ends the work
// with an error 'cancelled' when it says so.
export async function captureVideo(file, video, options, onProgress, stopped) {
  const plan = captureMaker.begin(options.soundRate, options.thin, video.duration,
                                  video.videoWidth, video.videoHeight, options.dither);
  const canvas = document.createElement('canvas');
  canvas.width = kFrameWidth;
  canvas.height = kFrameHeight;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const { left, top, width, height } = plan.placement;
  for (let i = 0; i < plan.frames; ++i) {
    if (stopped()) throw new Error('cancelled');
    await seek(video, Math.min(captureMaker.frameDue(i), video.duration));
    context.fillStyle = 'black';
    context.fillRect(0, 0, kFrameWidth, kFrameHeight);
    context.drawImage(video, left, top, width, height);
    captureMaker.addPicture(context.getImageData(0, 0, kFrameWidth, kFrameHeight).data);
    onProgress((i + 1) / plan.frames);
  }
  const samples = await decodeSound(file, video.duration, plan.soundRate);
  if (stopped()) throw new Error('cancelled');
  captureMaker.addSound(samples);
  return { bytes: captureMaker.finish(), frames: plan.frames, note: plan.note };
}
