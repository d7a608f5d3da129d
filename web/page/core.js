// The toolkit's cores compiled to WebAssembly, behind a few plain functions. Every check,
// decoding and drawing happens in the module; this file only moves bytes in and out.
import { takeOptions } from './options.js';
import createModule from './zaftools.js';

const core = await createModule();

const text = (pointer) => core.UTF8ToString(pointer);
const bytesAt = (pointer, size) => core.HEAPU8.slice(pointer, pointer + size);

// Copies bytes into the module's input, for the function called next to take.
function putInput(bytes) {
  const input = core._zaf_input(bytes.length);  // may grow the memory, and so renew HEAPU8
  if (input === 0) throw new Error('too large to hold in memory');
  core.HEAPU8.set(bytes, input);
}

// Checks and decodes a file's bytes; what zafplay would say of it, and whether it plays.
export function loadClip(bytes) {
  putInput(bytes);
  const playable = core._zaf_load() === 1;
  return {
    playable,
    kind: text(core._zaf_kind_name()),
    summary: text(core._zaf_summary()),
    problem: text(core._zaf_problem()),
    warning: text(core._zaf_warning()),
    frameCount: core._zaf_frame_count(),
    frameRate: core._zaf_frame_rate(),
    sampleRate: core._zaf_sample_rate(),
    samplesPerFrame: core._zaf_samples_per_frame(),
  };
}

// A start or an end as zafmake reads --start and --end, for the maker: { kind: 1, value }
// for a frame number, { kind: 2, value } for seconds, { kind: 0 } for an empty text (none);
// null when the text is neither.
export function readPosition(text) {
  const t = text.trim();
  if (t === '') return { kind: 0, value: 0 };
  const utf8 = new TextEncoder().encode(t);
  const room = core._zaf_text(utf8.length);
  if (room === 0) return null;
  core.HEAPU8.set(utf8, room);
  const kind = core._zaf_read_position();
  return kind === 0 ? null : { kind, value: core._zaf_position_value() };
}

// The maker's options (options.js formOptions) checked as zafmake checks them, for a clip from
// a video (fromMedia) or a capture: '' when it takes them, else its message.
export function checkOptions(given, fromMedia) {
  return takeOptions(core, given, fromMedia);
}

// zafmake's options as its help lists them: { name, value (what its value is called, '' for
// none), help (its help line, further lines after '\n'), forVideo (it shapes a clip from a
// video) }.
export function zafmakeOptions() {
  return Array.from({ length: core._zaf_option_count() }, (_, i) => ({
    name: text(core._zaf_option_name(i)),
    value: text(core._zaf_option_value(i)),
    help: text(core._zaf_option_help(i)),
    forVideo: core._zaf_option_for_video(i) === 1,
  }));
}

// The sound of the clip loaded last, as 8-bit unsigned samples (empty when it has none).
export function clipSamples() {
  return bytesAt(core._zaf_samples(), core._zaf_sample_count());
}

function takeImage() {
  const width = core._zaf_image_width(), height = core._zaf_image_height();
  const pixels = new Uint8ClampedArray(bytesAt(core._zaf_image(), width * height * 4).buffer);
  return new ImageData(pixels, width, height);
}

// Frame number frame drawn as zafplay draws it at scale, with square or 5:4 wide pixels.
export function frameImage(frame, scale, square) {
  return core._zaf_draw_frame(frame, scale, square ? 1 : 0) === 1 ? takeImage() : null;
}

// zafplay's contact sheet of the clip; null when there is none to draw.
export function sheetImage(scale, square) {
  return core._zaf_draw_sheet(scale, square ? 1 : 0) === 1 ? takeImage() : null;
}

// The clip's sound as a WAV file; null when it has none.
export function wavBytes() {
  const size = core._zaf_make_wav();
  return size > 0 ? bytesAt(core._zaf_wav(), size) : null;
}
