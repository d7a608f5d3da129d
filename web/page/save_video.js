// The clip open in the viewer as a video, as zafplay --video makes it: each frame drawn by the
// module at scale 4 with pixels 5:4 wide (480 x 368), shown for 1 / frame rate, the sound of a
// ZAF5 clip beside it; encoded by WebCodecs through mediabunny and muxed by it, in memory.
import { BufferTarget, Mp4OutputFormat, Output, QUALITY_HIGH, WebMOutputFormat, AudioSample,
         AudioSampleSource, VideoSample, VideoSampleSource, canEncodeAudio,
         getFirstEncodableVideoCodec } from './mediabunny.js';
import { clipSamples, frameImage } from './core.js';

const kScale = 4;  // zafplay's default for a video: 120 x 92 times 4
const kWidth = 480, kHeight = 368;
// The sound goes to the encoder at Opus's own rate, as zafplay's does.
const kSoundRate = 48000;

// What this browser encodes for each kind: { webm, mp4 }, each { video, audio } codecs or null
// when it cannot make that kind; MP4's sound is AAC as zafplay's where the browser encodes it,
// else Opus.
export async function videoKinds() {
  const size = { width: kWidth, height: kHeight };
  const opus = await canEncodeAudio('opus', { numberOfChannels: 1, sampleRate: kSoundRate });
  const aac = await canEncodeAudio('aac', { numberOfChannels: 1, sampleRate: kSoundRate });
  const webmVideo = await getFirstEncodableVideoCodec(['vp9', 'vp8'], size);
  const mp4Video = await getFirstEncodableVideoCodec(['avc'], size);
  const kind = (video, audio) => (video === null ? null : { video, audio });
  return { webm: kind(webmVideo, opus ? 'opus' : null),
           mp4: kind(mp4Video, aac ? 'aac' : opus ? 'opus' : null) };
}

// The clip as a video of kind ('webm' or 'mp4', with the codecs videoKinds gives); its bytes.
// progress(done, total) is called after each frame.
export async function clipVideo(clip, kind, codecs, progress) {
  const output = new Output({
    format: kind === 'mp4' ? new Mp4OutputFormat({ fastStart: 'in-memory' }) : new WebMOutputFormat(),
    target: new BufferTarget(),
  });
  const pictures = new VideoSampleSource({ codec: codecs.video, quality: QUALITY_HIGH });
  output.addVideoTrack(pictures, { frameRate: clip.frameRate });
  const withSound = clip.sampleRate > 0 && codecs.audio !== null;
  const sound = withSound
    ? new AudioSampleSource({ codec: codecs.audio, quality: QUALITY_HIGH,
                              transform: { sampleRate: kSoundRate } })
    : null;
  if (sound !== null) output.addAudioTrack(sound);
  await output.start();

  // Each frame with its sound block (the samples as in the WAV: nibble n is the 8-bit sample
  // n x 16), so that the muxer gets both tracks in time order.
  const samples = withSound ? clipSamples() : null;
  const block = clip.samplesPerFrame;
  const frameSeconds = 1 / clip.frameRate;
  for (let f = 0; f < clip.frameCount; ++f) {
    const image = frameImage(f, kScale, false);
    const picture = new VideoSample(image.data, { format: 'RGBA', codedWidth: kWidth, codedHeight: kHeight,
                                                  timestamp: f * frameSeconds, duration: frameSeconds });
    await pictures.add(picture);
    picture.close();
    if (samples !== null && f * block < samples.length) {
      const piece = new AudioSample({ data: samples.subarray(f * block, (f + 1) * block), format: 'u8',
                                      numberOfChannels: 1, sampleRate: clip.sampleRate,
                                      timestamp: (f * block) / clip.sampleRate });
      await sound.add(piece);
      piece.close();
    }
    progress(f + 1, clip.frameCount);
  }
  pictures.close();
  sound?.close();
  await output.finalize();
  return new Uint8Array(output.target.buffer);
}
