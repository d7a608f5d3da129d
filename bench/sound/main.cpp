// The sound of clips made from media, measured against the source: the source's sound
// resampled to the clip's rate (band-limited below its Nyquist frequency), aligned by
// cross-correlation, and compared with the best gain.
//
//   sound_quality compare MEDIA CLIP.zaf [--tone HZ]
//       a finished ZAF5 clip against the sound of the media file it was made from
//   sound_quality chain MEDIA [--rate HZ] [--route kept|rate-change|thin] [--fps N]
//                       [--level DB] [--old] [--paths N] [--no-normalise] [--tone HZ]
//       the media file's sound made into a clip's sound in this process, by the capture
//       core and the chain's own cores; --level first sets the source's RMS level (dB of
//       full scale); --old makes it as earlier versions did (targets x / 256, the first
//       encoder, the block size nearest the frame rate)
//
// Prints one line: SNR with the best gain (dB), the lag (ms), the gain, and with --tone the
// tone's pitch (Hz) and the strongest click (a sideband at a multiple of the frame rate or
// a harmonic of the frame rate, dB against the tone).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture/exact_timing.h"
#include "capture/loudness.h"
#include "capture/sound_encoder.h"
#include "capture/sound_resampler.h"
#include "capture/tests/chain_sound.h"
#include "capture/tests/sound_measure.h"
#include "capture/tests/test_signals.h"
#include "formats/adpcm_encoder.h"
#include "capture/capture_plan.h"
#include "media/media_reader.h"

namespace {

namespace capture = zaf::capture;

constexpr int kSourceRate = 48000;
constexpr double kMaxLagSeconds = 0.1;
constexpr double kClickSearchHz = 4;

[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "sound_quality: %s\n", text.c_str());
  std::exit(1);
}

std::vector<float> source_sound(const std::string& path) {
  media::MediaReader reader;
  std::string error;
  if (!reader.open(path, error)) fail(path + ": " + error);
  std::vector<float> sound;
  const bool ok = reader.decode(
      0, kSourceRate, [](const AVFrame&, double) { return true; },
      [&sound](std::span<const int16_t> s, double) {
        for (int16_t v : s) sound.push_back(float(v) / 32768.0f);
        return true;
      },
      error);
  if (!ok) fail(path + ": " + error);
  if (sound.empty()) fail(path + ": holds no sound");
  return sound;
}

struct Clip {
  int rate = 0;
  double frame_rate = 0;
  std::vector<float> sound;  // full scale
};

Clip clip_sound(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) fail(path + ": cannot open");
  std::vector<uint8_t> bytes;
  for (int c; (c = std::getc(f)) != EOF;) bytes.push_back(uint8_t(c));
  std::fclose(f);
  const soundtest::ClipSound read = soundtest::clip_sound_of(bytes);
  if (read.frames == 0 || read.block_length == 0) fail(path + ": not a ZAF5 clip with sound");
  return {read.sample_rate, double(read.sample_rate) / (2 * read.block_length),
          soundtest::full_scale(read.samples)};
}

// The sound as earlier versions made it: 16-bit samples rounded to 8-bit targets, the first
// encoder, no gain.
std::vector<uint8_t> old_encoding(const std::vector<float>& at_capture_rate, int64_t samples) {
  std::vector<int16_t> targets(size_t(samples), 0);
  for (size_t i = 0; i < targets.size() && i < at_capture_rate.size(); ++i)
    targets[i] = int16_t(std::lround(at_capture_rate[i] * 32768.0f / 256.0f));
  std::vector<uint8_t> bytes(size_t(samples / 2));
  zaf::AdpcmEncoder encoder;
  zaf::encode_samples(encoder, targets, bytes);
  return bytes;
}

Clip made_in_process(const std::vector<float>& source, int clip_rate, capture::SoundRoute route,
                     double fps, bool old, int paths, bool normalise) {
  capture::ClipTiming t;
  if (old) {
    const int block = capture::block_size_for(clip_rate, fps);
    capture::timing_for_block(capture::SoundRoute::kept, clip_rate, block, t);
  } else if (!capture::plan_exact_timing(route, clip_rate, fps, t)) {
    fail("that route cannot lead to that clip rate");
  }
  const double seconds = double(source.size()) / kSourceRate;
  const int frames = std::max(1, int(std::lround(seconds * t.capture_rate / (2.0 * t.block_size))));
  const int64_t samples = int64_t(frames) * 2 * t.block_size;
  std::vector<uint8_t> adpcm;
  if (old) {
    adpcm = old_encoding(soundtest::resample(source, kSourceRate, t.capture_rate), samples);
  } else {
    // Mixed and resampled as the media path does it.
    std::vector<float> at_clip_rate;
    capture::SoundResampler resampler(kSourceRate, clip_rate);
    resampler.add_mono(source, at_clip_rate);
    resampler.flush(at_clip_rate);
    capture::LoudnessSettings loudness;
    loudness.enabled = normalise;
    capture::normalise(at_clip_rate, clip_rate, loudness);
    adpcm = capture::encode_clip_sound(capture::targets_of(at_clip_rate), samples, {route, paths});
  }
  const soundtest::ClipSound made = soundtest::chain_sound(adpcm, t, frames);
  return {made.sample_rate, double(made.sample_rate) / (2 * made.block_length),
          soundtest::full_scale(made.samples)};
}

void report(const std::vector<float>& source, const Clip& clip, double tone) {
  const std::vector<float> reference = soundtest::resample(source, kSourceRate, clip.rate);
  const soundtest::Comparison c =
      soundtest::compare_sound(reference, clip.sound, int(kMaxLagSeconds * clip.rate));
  std::printf("%.2f %.2f %.3f", c.snr_db, 1000.0 * c.lag / clip.rate, c.gain);
  if (tone > 0 && clip.frame_rate > 0) {
    const double pitch = soundtest::tone_frequency(clip.sound, clip.rate, tone);
    const double level = soundtest::tone_level(clip.sound, clip.rate, pitch);
    double worst = -300;
    for (int k = 1; k <= 3; ++k)
      for (double f : {pitch - k * clip.frame_rate, pitch + k * clip.frame_rate, k * clip.frame_rate})
        if (f > kClickSearchHz && f < clip.rate / 2.0 && std::abs(f - pitch) > kClickSearchHz)
          worst = std::max(worst, 20 * std::log10(soundtest::tone_level(clip.sound, clip.rate, f) / level));
    std::printf(" %.3f %.1f", pitch, worst);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) fail("usage: sound_quality compare MEDIA CLIP.zaf | chain MEDIA [options]");
  const std::string mode = argv[1], media_path = argv[2];
  int clip_rate = zaf::kLowClipRate, paths = capture::SoundEncoderSettings{}.paths;
  capture::SoundRoute route = capture::SoundRoute::kept;
  double fps = 25, tone = 0, level = 0;
  bool old = false, normalise = true, set_level = false;
  std::string clip_path;
  int i = 3;
  if (mode == "compare") {
    if (argc < 4) fail("compare needs MEDIA and CLIP.zaf");
    clip_path = argv[i++];
  } else if (mode != "chain") {
    fail("unknown mode " + mode);
  }
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--rate") clip_rate = std::atoi(value().c_str());
    else if (a == "--fps") fps = std::atof(value().c_str());
    else if (a == "--tone") tone = std::atof(value().c_str());
    else if (a == "--level") level = std::atof(value().c_str()), set_level = true;
    else if (a == "--paths") paths = std::atoi(value().c_str());
    else if (a == "--old") old = true;
    else if (a == "--no-normalise") normalise = false;
    else if (a == "--route") {
      const std::string r = value();
      route = r == "thin" ? capture::SoundRoute::thinned
              : r == "rate-change" ? capture::SoundRoute::rate_change
              : r == "kept" ? capture::SoundRoute::kept
              : (fail("unknown route " + r), capture::SoundRoute::kept);
    } else fail("unknown option " + a);
  }
  std::vector<float> source = source_sound(media_path);
  if (set_level) soundtest::set_rms_db(source, level);
  const Clip clip = mode == "compare" ? clip_sound(clip_path)
                                      : made_in_process(source, clip_rate, route, fps, old, paths, normalise);
  report(source, clip, tone);
  return 0;
}
