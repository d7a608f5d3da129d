// The capture's sound made on a thread of its own while the pictures decode: a second reader
// of the same source decodes the sound alone, and the whole of it is coded as soon as it is
// in (coding for the clip needs all of it, and would otherwise wait for the last picture).
// The sound area is the one the builder makes of the same samples.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_plan.h"
#include "capture/media_sound.h"
#include "media/media_reader.h"

namespace kommake {

// Opens the source on a reader with the decoding speed given. False with a reason in error.
using SourceOpener =
    std::function<bool(media::MediaReader& reader, media::DecodeSpeed speed, std::string& error)>;

class SoundAhead {
 public:
  // Starts at once: the sound from start seconds into the source, for plan.
  SoundAhead(SourceOpener open, double start, const zaf::capture::CapturePlan& plan,
             const zaf::capture::MediaSoundSettings& settings);
  // A thread still running is told to stop, and waited for.
  ~SoundAhead();
  SoundAhead(const SoundAhead&) = delete;
  SoundAhead& operator=(const SoundAhead&) = delete;

  // Waits for the sound: its area, and what the source lacks if the reader found it damaged
  // (empty if whole). False with a reason in error when it could not be read.
  bool finish(std::vector<uint8_t>& area, std::string& damage, std::string& error);
  // After finish: the sound frames read and those dropped.
  const media::DecodeFaults& faults() const { return faults_; }

 private:
  void run();

  SourceOpener open_;
  double start_;
  zaf::capture::CapturePlan plan_;
  zaf::capture::MediaSoundSettings settings_;
  std::atomic<bool> stop_{false};
  // Set by the thread, read after it has ended.
  std::vector<uint8_t> area_;
  std::string damage_, error_;
  media::DecodeFaults faults_;
  bool ok_ = false;
  std::thread thread_;  // last: started once everything it uses is there
};

}  // namespace kommake
