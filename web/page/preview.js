// zafmake's --preview in the maker: no clip, but the one frame a clip from --start at it
// begins with, drawn as zafmake has zafplay draw it (at --scale, with --aspect's pixels) and
// offered as NAME-T.png. The module makes the frame's grey clip through the capture and the
// chain and draws it; the worker hands the drawing over, the page shows it and makes the PNG.

// The preview's time as written in the form's options (formOptions'), null when none is.
export function previewAt(given) {
  return given.find(([name]) => name === 'preview')?.[1] ?? null;
}

// In the worker, once the module made what the options ask for: the preview's RGBA image
// ({ width, height, pixels }), or null when no preview was asked.
export function previewImage(core) {
  if (core._zaf_draw_preview() !== 1) return null;
  const width = core._zaf_image_width(), height = core._zaf_image_height(), at = core._zaf_image();
  return { width, height, pixels: core.HEAPU8.slice(at, at + 4 * width * height) };
}

// Shows image on canvas, pixel for pixel; its PNG's bytes as a Blob.
export function showPreview(canvas, { width, height, pixels }) {
  canvas.width = width;
  canvas.height = height;
  const data = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), width, height);
  canvas.getContext('2d').putImageData(data, 0, 0);
  canvas.hidden = false;
  return new Promise((resolve, reject) => canvas.toBlob(
    (png) => (png === null ? reject(new Error('the browser made no PNG of the preview')) : resolve(png)), 'image/png'));
}
