// Saving what the page shows: PNGs through a canvas (the browser's own encoder, lossless,
// so the pixels are the module's), the WAV as the module wrote it.
import { frameImage, sheetImage, wavBytes } from './core.js';
import { clipVideo } from './save_video.js';

// Offers blob to the person as a file called name.
export function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

function savePng(image, name) {
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  canvas.getContext('2d').putImageData(image, 0, 0);
  canvas.toBlob((blob) => download(blob, name), 'image/png');
}

// The name of the clip without its last extension: "clip.zaf" -> "clip".
const stem = (name) => name.replace(/\.[^.]*$/, '') || name;

// The frame as zafplay's --frames-dir names it, after the clip: clip-frame-0000.png.
export function saveFrame(name, frame, frameCount, scale, square) {
  const digits = Math.max(4, String(Math.max(0, frameCount - 1)).length);
  savePng(frameImage(frame, scale, square),
          `${stem(name)}-frame-${String(frame).padStart(digits, '0')}.png`);
}

export function saveSheet(name, scale, square) {
  const image = sheetImage(scale, square);
  if (image !== null) savePng(image, `${stem(name)}-sheet.png`);
}

export function saveWav(name) {
  const bytes = wavBytes();
  if (bytes !== null) download(new Blob([bytes], { type: 'audio/wav' }), `${stem(name)}.wav`);
}

// The clip as a video of kind ('webm' or 'mp4') with codecs, as zafplay --video makes it;
// what was written, for the page to say. progress(done, total) follows the frames.
export async function saveVideo(name, clip, kind, codecs, progress) {
  const bytes = await clipVideo(clip, kind, codecs, progress);
  const saved = `${stem(name)}.${kind}`;
  download(new Blob([bytes], { type: `video/${kind}` }), saved);
  return saved;
}
