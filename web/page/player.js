// Playing a loaded clip in a canvas. With sound, the sound's own clock paces the picture, as
// on the device: the frame shown is the one whose sound block is playing. Without sound, the
// clip's frame rate does.
import { clipSamples, frameImage } from './core.js';

// Web Audio plays sample rates from this up; slower sound is played with each sample repeated.
const kLowestBufferRate = 3000;
// A sound device that has not started within this many milliseconds is taken to be missing.
const kSoundStartMs = 500;

export class Player {
  constructor(canvas, onChange, onNotice) {
    this.canvas = canvas;
    this.onChange = onChange;  // called with the player after every change of frame or state
    this.onNotice = onNotice;  // called with a line for the person watching
    this.clip = null;
    this.frame = 0;
    this.playing = false;
    this.scale = 4;
    this.square = false;
    this.audio = null;   // the AudioContext, made on the first play (browsers ask for a gesture)
    this.sound = null;   // the clip's AudioBuffer
    this.source = null;  // the sound playing now
  }

  // Shows frame 0 of a clip that passed the check.
  load(clip) {
    this.pause();
    this.clip = clip;
    this.sound = null;
    this.frame = 0;
    this.show();
  }

  setLook(scale, square) {
    this.scale = scale;
    this.square = square;
    this.show();
  }

  show() {
    if (this.clip === null || this.clip.frameCount === 0) return;
    const image = frameImage(this.frame, this.scale, this.square);
    this.canvas.width = image.width;
    this.canvas.height = image.height;
    this.canvas.getContext('2d').putImageData(image, 0, 0);
    this.onChange(this);
  }

  toggle() {
    if (this.playing) this.pause();
    else this.play();
  }

  step(by) {
    if (this.playing || this.clip === null) return;
    this.frame = Math.min(Math.max(this.frame + by, 0), this.clip.frameCount - 1);
    this.show();
  }

  home() {
    const playing = this.playing;
    this.pause();
    this.frame = 0;
    this.show();
    if (playing) this.play();
  }

  async play() {
    const clip = this.clip;
    if (clip === null || this.playing || clip.frameCount === 0) return;
    if (!(clip.frameRate > 0)) return;  // nothing to pace it by
    if (this.frame >= clip.frameCount - 1) this.frame = 0;
    this.playing = true;
    this.onChange(this);
    const sound = clip.sampleRate > 0 && await this.soundStarts();
    if (!this.playing || this.clip !== clip) return;  // paused or replaced meanwhile
    const first = this.frame;
    if (sound) {
      this.startSound(first);
      const origin = this.audio.currentTime;
      const framesPerSecond = clip.sampleRate / clip.samplesPerFrame;
      this.clock = () => first + Math.floor((this.audio.currentTime - origin) * framesPerSecond);
    } else {
      const origin = performance.now();
      this.clock = () => first + Math.floor((performance.now() - origin) * clip.frameRate / 1000);
      if (clip.sampleRate > 0) this.onNotice('no sound device; playing without sound');
    }
    const tick = () => {
      if (!this.playing) return;
      const due = this.clock();
      if (due >= clip.frameCount) {
        this.frame = clip.frameCount - 1;
        this.pause();
        this.show();
        return;
      }
      if (due !== this.frame) {
        this.frame = due;
        this.show();
      }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }

  pause() {
    if (!this.playing) return;
    this.playing = false;
    if (this.source !== null) {
      this.source.stop();
      this.source = null;
    }
    this.onChange(this);
  }

  // Whether the sound device runs, or starts soon enough.
  async soundStarts() {
    if (this.audio === null) this.audio = new AudioContext();
    if (this.audio.state === 'running') return true;
    const wait = new Promise((resolve) => setTimeout(resolve, kSoundStartMs));
    await Promise.race([this.audio.resume(), wait]);
    return this.audio.state === 'running';
  }

  startSound(frame) {
    const clip = this.clip;
    if (this.sound === null) this.sound = soundBuffer(this.audio, clipSamples(), clip.sampleRate);
    this.source = this.audio.createBufferSource();
    this.source.buffer = this.sound;
    this.source.connect(this.audio.destination);
    this.source.start(0, (frame * clip.samplesPerFrame) / clip.sampleRate);
  }
}

// The 8-bit samples (centre 128) as a Web Audio buffer that lasts as long as the clip.
function soundBuffer(audio, samples, sampleRate) {
  const repeat = Math.ceil(kLowestBufferRate / sampleRate);
  const buffer = audio.createBuffer(1, samples.length * repeat, sampleRate * repeat);
  const data = buffer.getChannelData(0);
  for (let i = 0; i < data.length; ++i) data[i] = (samples[Math.floor(i / repeat)] - 128) / 128;
  return buffer;
}
