// The WAV: a ZAF5 clip's 4-bit blocks unpacked as they come, a capture's ADPCM sound area
// decoded after its frames (one stream, so state carries from block to block).
#include "zafplay/export_writers.h"
#include "clip/kom_sound.h"

namespace zafplay {

namespace {

// Two samples for each block byte, so the largest block fits. All writers share this one buffer,
// so two captures cannot be decoded at the same time.
std::array<uint8_t, 2 * zafclip::kMaxSoundBlockBytes> export_samples;  // kept out of the stack

}  // namespace

WavExport::~WavExport() {
  std::string ignored;
  // After finish wav_ is null, so this runs only for a writer that was opened and then left.
  if (wav_ != nullptr) close_wav(wav_, ignored);  // frees it; out_ then drops the file
}

bool WavExport::open(const ExportSettings& s, const zafclip::ClipHeader& header, std::string& error) {
  settings_ = &s;
  sample_rate_ = header.sample_rate;
  std::string why;
  // Either step can fail and put its reason in why; wav_ stays null in both cases, so the one test
  // below covers them.
  if (out_.open(s.wav, why))
    wav_ = create_wav(out_.stream(), !out_.is_stream(), sample_rate_,
                      wav_kind_for(zafclip::sound_samples(header)), why);
  if (wav_ == nullptr) {
    error = s.wav + ": " + why;
    return false;
  }
  return true;
}

bool WavExport::add_frame(const zafclip::ClipReader& r, std::string& error) {
  if (r.header.kind != zafclip::ClipKind::zaf5) return true;
  std::string why;
  // The reader's buffer may be longer than this clip's blocks, so only the first block_length
  // bytes are taken.
  if (!append_sound(wav_, std::span(r.sound).first(r.header.block_length), why)) {
    error = settings_->wav + ": " + why;
    return false;
  }
  // Each byte holds two 4-bit samples: a block of 400 bytes adds 800.
  samples_ += 2 * int64_t(r.header.block_length);
  return true;
}

bool WavExport::add_capture_sound(zafclip::ClipReader& r, std::string& error) {
  if (r.header.kind != zafclip::ClipKind::kom) return true;
  // Declared outside the loop because each block is decoded from the state the one before it left;
  // a fresh state for each block would break the stream.
  zaf::SampleState state;
  const auto samples = std::span(export_samples).first(2 * size_t(r.header.block_length));
  for (int f = 0; f < r.header.frame_count; ++f) {
    const zafclip::ClipStatus status = zafclip::read_sound_block(r);
    if (status != zafclip::ClipStatus::ok) {
      error = zafclip::describe(r, status);
      return false;
    }
    zafclip::decode_kom_sound(state, std::span(r.sound).first(r.header.block_length), samples);
    std::string why;
    if (!append_samples(wav_, samples, why)) {
      error = settings_->wav + ": " + why;
      return false;
    }
    samples_ += int64_t(samples.size());
  }
  return true;
}

bool WavExport::finish(std::FILE* report, std::string& error) {
  std::string why;
  const bool closed = close_wav(wav_, why);
  // Cleared before either return, so the destructor cannot close the same writer a second time.
  wav_ = nullptr;
  // The commit is tried only after a successful close, so a WAV that could not be completed never
  // takes the output's name.
  if (!closed || !out_.commit(why)) {
    error = settings_->wav + ": " + why;
    return false;
  }
  std::fprintf(report, "wrote sound: %s (%lld samples at %d Hz)\n", settings_->wav.c_str(),
               static_cast<long long>(samples_), sample_rate_);
  return true;
}

}  // namespace zafplay
