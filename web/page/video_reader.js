// A video read as zafmake has kommake read it, in the maker's worker: demuxed by mediabunny
// from the picked file itself (it reads the parts it needs), its pictures decoded by WebCodecs'
// VideoDecoder (a GIF's by its ImageDecoder, with each frame's duration) and its sound by
// AudioDecoder. The capture core plans the capture from the rates and length the container
// states, as kommake does, picks the picture each frame shows, and makes the capture.
import { ALL_FORMATS, BlobSource, EncodedPacketSink, Input } from './mediabunny.js';

// Pictures sent to the decoder ahead of those it has given back.
const kDecodeAhead = 16;

export const kFormatsTaken = 'MP4, MOV, WebM, MKV, Ogg and GIF';

const ascii = (bytes, from, to) => String.fromCharCode(...bytes.subarray(from, to));
// Kinds of video zafmake reads and the page does not, by their first bytes.
const kOtherKinds = [
  ['AVI', (b) => ascii(b, 0, 4) === 'RIFF' && ascii(b, 8, 11) === 'AVI'],
  ['MPEG-PS', (b) => b[0] === 0 && b[1] === 0 && b[2] === 1 && b[3] === 0xba],
  ['FLV', (b) => ascii(b, 0, 3) === 'FLV'],
  ['WMV', (b) => b[0] === 0x30 && b[1] === 0x26 && b[2] === 0xb2 && b[3] === 0x75],
];

async function firstBytes(file) {
  return new Uint8Array(await file.slice(0, 16).arrayBuffer());
}

const isGif = (head) => ascii(head, 0, 4) === 'GIF8';

async function refusal(file) {
  const head = await firstBytes(file);
  const other = kOtherKinds.find(([, test]) => test(head));
  return new Error(other
    ? `an ${other[0]} file, which zafmake reads and the page does not (it takes ${kFormatsTaken})`
    : `not a KOM capture, nor a video the page reads (it takes ${kFormatsTaken})`);
}

// The GIF's frames, each with its time and duration in seconds, decoded one at a time.
async function gifFrames(file) {
  const decoder = new ImageDecoder({ data: file.stream(), type: 'image/gif' });
  await decoder.tracks.ready;
  await decoder.completed;
  const count = decoder.tracks.selectedTrack.frameCount;
  return {
    count,
    async *frames() {
      let time = 0;
      for (let i = 0; i < count; ++i) {
        const { image } = await decoder.decode({ frameIndex: i });
        const duration = (image.duration ?? 0) / 1e6;
        yield { image, time };
        time += duration;
      }
    },
    close: () => decoder.close(),
  };
}

// What the page shows of a video before it is made: its length and picture size. Throws
// with what is wrong for a file it does not read.
export async function probeVideo(file) {
  if (isGif(await firstBytes(file))) {
    const gif = await gifFrames(file);
    let seconds = 0, width = 0, height = 0;
    for await (const { image, time } of gif.frames()) {
      seconds = time + (image.duration ?? 0) / 1e6;
      width = image.displayWidth;
      height = image.displayHeight;
      image.close();
    }
    gif.close();
    return { seconds, width, height };
  }
  const input = new Input({ source: new BlobSource(file), formats: ALL_FORMATS });
  try {
    const track = await videoTrack(input, file);
    return { seconds: await input.computeDuration(), width: track.displayWidth, height: track.displayHeight };
  } finally {
    input.dispose?.();
  }
}

async function videoTrack(input, file) {
  if (!(await input.canRead())) throw await refusal(file);
  const track = await input.getPrimaryVideoTrack();
  if (track === null) throw new Error('holds no pictures');
  return track;
}

// Decoded frames whose formats start with an 8-bit luma plane: that plane goes to the
// capture core as it is (the frame's own range). Packed RGB (firefox-esr hands its decoded
// frames over so, GIFs come so) goes as RGB, its luma weighed by the matrix the frame states
// (Rec. 601 where it states none, as kommake weighs RGB). Video coded in RGB (its matrix
// 'rgb') decodes to three planes, green where the luma would be: they go as planar RGB. A
// frame in any other format is copied out as RGBX by the browser. Where a frame states no
// colour space of its own, the track's (its decoder configuration's) holds.
const kLumaFormats = new Set(['I420', 'I420A', 'I422', 'I422A', 'I444', 'I444A', 'NV12']);
const kPlanarRgbFormats = new Set(['I444', 'I444A']);
const kRgbFormats = { RGBA: { bytes: 4, bgr: 0 }, RGBX: { bytes: 4, bgr: 0 },
                      BGRA: { bytes: 4, bgr: 1 }, BGRX: { bytes: 4, bgr: 1 } };
const kMatrices = { bt709: 1, 'bt2020-ncl': 2 };  // the capture core's numbers; others: Rec. 601

// The capture core's calls for making a capture, on the worker's module.
function captureCalls(core) {
  const problem = () => new Error(core.UTF8ToString(core._zaf_capture_problem()));
  let trackSpace = {};
  return {
    // The colour space the track's decoder configuration states, for frames stating none.
    set colourSpace(space) { trackSpace = space ?? {}; },
    // width x height: the pictures as stored, in square pixels; turn: the degrees clockwise
    // their file asks.
    begin(o, stated, width, height, turn = 0) {
      core._zaf_capture_options(o.fill ? 1 : 0, o.noNormalise ? 0 : 1, o.compress ? 1 : 0);
      core._zaf_capture_turn(turn);
      const frames = core._zaf_capture_begin_source(o.soundRate, o.thin ? 1 : 0, stated.averageRate, 0,
                                                    stated.duration, stated.frameCount,
                                                    stated.packetsEnd, width, height, o.dither ? 1 : 0);
      if (frames === 0) throw problem();
      // The piece --start and --end pick, planned before anything is decoded.
      const kept = core._zaf_capture_trim(o.start.kind, o.start.value, o.end.kind, o.end.value);
      if (kept === 0) throw problem();
      return { frames: kept, note: core.UTF8ToString(core._zaf_capture_note()) };
    },
    framesBefore: (time) => core._zaf_capture_frames_before(time),
    // The piece of the video the capture holds (seconds from its first picture): pictures due
    // from pictureFrom, sound from start to end.
    piece: () => ({ pictureFrom: core._zaf_capture_piece_from(), start: core._zaf_capture_piece_start(),
                    end: core._zaf_capture_piece_end() }),
    soundLead: (time) => core._zaf_capture_sound_lead(time),
    framesLeft: () => core._zaf_capture_frames_left(),
    // Picture (a VideoFrame, or an ImageDecoder's image) shown by the next times frames: its
    // visible pixels copied into the module as the browser decoded them, for the capture core
    // to scale as kommake scales them.
    async show(picture, times) {
      if (times === 0) return;
      const own = picture.colorSpace ?? {};
      const matrix = own.matrix ?? trackSpace.matrix, fullRange = own.fullRange ?? trackSpace.fullRange;
      const { width, height } = picture.visibleRect;
      const gbr = kPlanarRgbFormats.has(picture.format) && matrix === 'rgb';
      // (--weights weighs the RGB: a luma plane is then copied out as RGB by the browser.)
      const luma = !gbr && kLumaFormats.has(picture.format) && core._zaf_capture_wants_rgb() !== 1;
      const rgb = kRgbFormats[picture.format];
      const options = gbr ? { layout: [0, 1, 2, 3].slice(0, picture.format === 'I444A' ? 4 : 3)
                                .map((plane) => ({ offset: plane * width * height, stride: width })) }
        : luma || rgb !== undefined ? {} : { format: 'RGBX' };
      const bytes = picture.allocationSize(options);
      const at = core._zaf_capture_picture_room(bytes);  // may renew the heap's views
      if (at === 0) throw new Error('its pictures are too large to hold in memory');
      const [first] = await picture.copyTo(core.HEAPU8.subarray(at, at + bytes), options);
      const packed = rgb ?? kRgbFormats.RGBX;
      const added = gbr ? core._zaf_capture_add_gbr(width, height, width, 0, times)
        : luma ? core._zaf_capture_add_luma(width, height, first.stride, fullRange ? 1 : 0, times)
          : core._zaf_capture_add_rgb(width, height, first.stride, packed.bytes, packed.bgr,
                                      kMatrices[matrix] ?? 0, times);
      if (added !== 1) throw problem();
    },
    addSilence(count) {
      const at = core._zaf_capture_samples(count);  // zeros
      if (at === 0) throw new Error('its sound is too long to hold in memory');
      if (core._zaf_capture_add_sound(count) !== 1) throw problem();
    },
    // A decoded piece of sound (an AudioData) from its frame from on, mixed to mono and
    // resampled to the capture's rate by the capture core, as kommake does, but the first drop
    // samples it makes: how many of them it dropped.
    addSound(data, from, drop) {
      const channels = data.numberOfChannels, frames = data.numberOfFrames - from;
      const at = core._zaf_capture_planes(channels, frames);  // may renew the heap's views
      if (at === 0) throw new Error('its sound is too long to hold in memory');
      for (let c = 0; c < channels; ++c)
        data.copyTo(new Float32Array(core.HEAPU8.buffer, at + 4 * c * frames, frames),
                    { planeIndex: c, frameOffset: from, frameCount: frames, format: 'f32-planar' });
      const dropped = core._zaf_capture_add_planes(channels, frames, data.sampleRate, drop);
      if (dropped < 0) throw problem();
      return dropped;
    },
    // After the last piece: the samples the resampler still holds, as addSound.
    endSound(drop) {
      const dropped = core._zaf_capture_end_planes(drop);
      if (dropped < 0) throw problem();
      return dropped;
    },
    // The capture stays in the module, for zaf_make_captured.
    finish() {
      if (core._zaf_capture_finish() === 0) throw problem();
    },
  };
}

// Hands each picture, due at its time, to the capture: the frames before it show the one
// held before it, and only pictures some frame shows are copied and scaled. The progress is
// told at most every hundredth of the frames.
function picturePicker(calls, onProgress, frames) {
  let held = null, told = -1;
  return {
    async take(picture, time) {
      try {
        await calls.show(held ?? picture, calls.framesBefore(time));
      } finally {
        held?.close();
        held = picture;
      }
      const done = Math.floor(100 * (1 - calls.framesLeft() / frames));
      if (done > told) onProgress(done / 100);
      told = done;
    },
    done: () => calls.framesLeft() === 0,
    async finish() {
      try {
        if (held !== null) await calls.show(held, calls.framesLeft());
      } finally {
        held?.close();
        held = null;
      }
    },
  };
}

// Runs a WebCodecs decoder over the packets of track from the key packet at or before from
// (seconds of the track's own time; null: its first), each decoded piece to take (which may
// be async: the pieces are taken one after another, in order); ends early once
// enough(packet) says so. The decoder is kept kDecodeAhead packets ahead of the pieces taken,
// woken by its own dequeue events and by each piece taken.
async function decodeTrack(Decoder, track, config, from, take, enough) {
  let failure = null, refused = null;  // the decoder's error; the capture's
  let taking = Promise.resolve(), waiting = 0;  // the pieces taken in turn; those not yet
  let wake = null;
  const nudge = () => { const w = wake; wake = null; w?.(); };
  const decoder = new Decoder({
    output: (piece) => {
      ++waiting;
      taking = taking.then(async () => {
        try {
          if (refused === null) await take(piece);
          else piece.close();  // (each frame or sound piece is closed once used, or at once)
        } catch (error) {
          refused = error;
        }
        --waiting;
        nudge();
      });
    },
    error: (error) => { failure = error; nudge(); },
  });
  const dequeues = 'ondequeue' in decoder;
  if (dequeues) decoder.addEventListener('dequeue', nudge);
  decoder.configure(config);
  const sink = new EncodedPacketSink(track);
  const video = Decoder === VideoDecoder;
  const first = from === null ? undefined
    : (video ? await sink.getKeyPacket(from, { verifyKeyPackets: true }) : await sink.getPacket(from)) ?? undefined;
  for await (const packet of sink.packets(first)) {
    if (failure !== null || refused !== null || enough(packet)) break;
    decoder.decode(video ? packet.toEncodedVideoChunk() : packet.toEncodedAudioChunk());
    while ((decoder.decodeQueueSize > kDecodeAhead || waiting > kDecodeAhead) && failure === null && refused === null)
      await new Promise((resolve) => {
        wake = resolve;
        // (A decoder without dequeue events is looked at again now and then.)
        if (!dequeues) setTimeout(nudge, 2);
      });
  }
  if (failure === null && decoder.state === 'configured') await decoder.flush().catch((error) => { failure = error; });
  await taking;
  if (decoder.state !== 'closed') decoder.close();
  if (refused !== null) throw refused;
  if (failure !== null) throw new Error(`its ${video ? 'pictures' : 'sound'} cannot be decoded here (${failure.message})`);
}

// The sound of the piece of the video from start to end (seconds from its first picture,
// which is at origin in the container's time), lined up with the piece's start as kommake
// lines it up: silence before its first sample, or what comes before the start dropped, in
// the capture's samples. Read from the first packet, what a container puts before its time 0
// (an encoder's priming or a codec's delay) is left out at the sound's own rate, as the media
// library's decoders leave it out for kommake, but for what the browser's decoder left out
// itself (a first piece shorter than its packet, as Opus's pre-skip).
async function readSound(input, calls, origin, { start, end }) {
  const track = await input.getPrimaryAudioTrack();
  const config = track && await track.getDecoderConfig();
  if (!config || !(await AudioDecoder.isConfigSupported(config)).supported) return;
  const first = start > 0 ? null : await new EncodedPacketSink(track).getFirstPacket();
  let placed = false, skip = 0, drop = 0;
  await decodeTrack(AudioDecoder, track, config, start > 0 ? origin + start : null, (data) => {
    // (A decoder may give pieces of no samples, as at the start of a Vorbis stream.)
    if (!placed && data.numberOfFrames > 0) {
      placed = true;
      let time = data.timestamp / 1e6;
      if (first !== null && first.timestamp < 0) {
        const rate = data.sampleRate;
        const trimmed = Math.max(0, Math.round(first.duration * rate) - data.numberOfFrames);
        skip = Math.max(0, Math.round(-first.timestamp * rate) - trimmed);
        time = first.timestamp + (trimmed + skip) / rate;
      }
      const lead = calls.soundLead(time - origin);
      if (lead > 0) calls.addSilence(lead);
      drop = Math.max(0, -lead);
    }
    const from = Math.min(skip, data.numberOfFrames);
    skip -= from;
    if (data.numberOfFrames > from) drop -= calls.addSound(data, from, drop);
    data.close();
  }, (packet) => packet.timestamp - origin > end);
  calls.endSound(drop);
}

// A KOM capture of the video in file for a clip of options (soundRate, thin, dither, fill,
// noNormalise, compress), as zafmake has kommake make one, left in the module: its frame count
// and the capture core's note ('' for none). onPlanned gets the frame count once planned; onProgress the fraction of frames done.
export async function captureVideo(core, file, options, onPlanned, onProgress) {
  const calls = captureCalls(core);
  if (isGif(await firstBytes(file))) {
    // A GIF states no rate: its frames over its length, as its durations give them.
    const probe = await probeVideo(file);
    const gif = await gifFrames(file);
    const stated = { averageRate: gif.count / probe.seconds, duration: probe.seconds, frameCount: 0, packetsEnd: 0 };
    const plan = calls.begin(options, stated, probe.width, probe.height);
    onPlanned(plan.frames);
    const picker = picturePicker(calls, onProgress, plan.frames);
    for await (const { image, time } of gif.frames()) {
      if (picker.done()) { image.close(); break; }
      await picker.take(image, time);
    }
    await picker.finish();
    gif.close();
    calls.finish();
    return { frames: plan.frames, note: plan.note };
  }
  const input = new Input({ source: new BlobSource(file), formats: ALL_FORMATS });
  const track = await videoTrack(input, file);
  const config = await track.getDecoderConfig();
  if (config === null || !(await VideoDecoder.isConfigSupported(config)).supported)
    throw new Error(`its pictures (${track.codec ?? 'unknown'}) are not decoded in this browser; zafmake reads it`);
  const origin = await track.getFirstTimestamp();
  const stats = await track.computePacketStats();
  const format = await input.getFormat();
  const stated = {
    averageRate: stats.averagePacketRate,
    duration: ((await input.getDurationFromMetadata()) ?? 0) - origin,
    // An MP4 or MOV states its frames (its sample table); other containers do not.
    frameCount: /MP4|QuickTime/i.test(format.name) ? stats.packetCount : 0,
    packetsEnd: (await input.computeDuration()) - origin,
  };
  // The pictures as stored (in square pixels), and the turn the file asks for them.
  const plan = calls.begin(options, stated, track.squarePixelWidth ?? track.displayWidth,
                           track.squarePixelHeight ?? track.displayHeight, track.rotation ?? 0);
  onPlanned(plan.frames);
  calls.colourSpace = config.colorSpace;
  const piece = calls.piece();
  const picker = picturePicker(calls, onProgress, plan.frames);
  await decodeTrack(VideoDecoder, track, config, piece.pictureFrom > 0 ? origin + piece.pictureFrom : null,
                    (frame) => picker.take(frame, frame.timestamp / 1e6 - origin), picker.done);
  await picker.finish();
  await readSound(input, calls, origin, piece);
  calls.finish();
  return { frames: plan.frames, note: plan.note };
}
