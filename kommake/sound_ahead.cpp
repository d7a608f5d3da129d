#include "kommake/sound_ahead.h"

#include <utility>

#include "kommake/sound_lead.h"

namespace kommake {

namespace capture = zaf::capture;

SoundAhead::SoundAhead(SourceOpener open, double start, const capture::CapturePlan& plan,
                       const capture::MediaSoundSettings& settings)
    : open_(std::move(open)), start_(start), plan_(plan), settings_(settings),
      thread_([this] { run(); }) {}

SoundAhead::~SoundAhead() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool SoundAhead::finish(std::vector<uint8_t>& area, std::string& damage, std::string& error) {
  if (thread_.joinable()) thread_.join();
  if (!ok_) {
    error = error_;
    return false;
  }
  area = std::move(area_);
  damage = damage_;
  return true;
}

void SoundAhead::run() {
  // Whatever this thread's libraries log, opening and closing included, is its own: the
  // picture reader's watch must not take it for a fault of its own.
  const media::LibraryErrorWatch own_logs(media::LibraryErrorWatch::Scope::this_thread);
  media::MediaReader reader;
  if (!open_(reader, {.threads = false, .skip_unshown = false, .pictures = false}, error_)) return;
  capture::WholeSound sound(plan_, settings_);
  SoundLead lead(start_, sound.sample_rate());
  const bool decoded = reader.decode(
      start_, sound.sample_rate(), {},
      [&](std::span<const int16_t> samples, double time) {
        int64_t silence = 0;
        const std::span<const int16_t> kept = lead.keep(samples, time, silence);
        sound.add_silence(silence);
        sound.add(kept);
        return !sound.done() && !stop_;
      },
      error_);
  if (!decoded || stop_) return;
  damage_ = reader.damage();
  faults_ = reader.faults();
  area_ = sound.encode();
  ok_ = true;
}

}  // namespace kommake
