// kommake's media path on a media file in memory: the media libraries demux and decode it
// (their faults are not this target's), then the reader's pictures and sound go through
// the capture builder. The first two bytes pick the settings, the rest is the file. A capture
// made must be whole: the header's count and block size those of the plan, and every frame
// and block there.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/kom.h"
#include "fuzz/fuzz_input.h"
#include "kommake/capture_maker.h"

namespace {

// A few frame rates a user asks for (0: the source's), and how much of the source is taken:
// a second or two at most, so that a file claiming hours still runs in milliseconds.
constexpr std::array kFrameRates = {0, 0, 1, 10, 15, 25, 30, 60};
constexpr std::array kRates = {15600, 10400, 7800, 15600};
constexpr double kSecondsTaken[] = {0.5, 2.0};
constexpr double kStarts[] = {0, 0.25};

kommake::MakeSettings settings_of(uint8_t bits, uint8_t more) {
  kommake::MakeSettings s;
  s.fps = kFrameRates[bits & 7];
  s.sample_rate = kRates[(bits >> 3) & 3];
  s.fit = (bits & 0x20) != 0 ? zaf::capture::FitMode::fill : zaf::capture::FitMode::fit;
  s.dither = (bits & 0x40) != 0;
  s.duration = kSecondsTaken[(bits >> 7) & 1];
  s.start = kStarts[more & 1];
  s.accept_damaged = (more & 2) != 0;
  return s;
}

// The capture in bytes holds what report planned, all of it.
void check_whole(const std::vector<uint8_t>& bytes, const kommake::MakeReport& report) {
  std::FILE* in = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
  if (in == nullptr) std::abort();
  zaf::KomHeader header;
  const bool read = zaf::read_kom_header(in, header) == zaf::KomStatus::ok;
  const long frames_at = std::ftell(in) + 1;  // after the reserved byte
  std::fclose(in);
  const zaf::capture::CapturePlan& p = report.plan;
  if (!read || header.frame_count != p.frame_count || header.block_size != p.block_size ||
      long(bytes.size()) != frames_at + long(p.frame_count) * (zaf::kKomFrameBytes + p.block_size))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kSettingsBytes = 2;
  if (size < kSettingsBytes) return 0;
  char* out_bytes = nullptr;
  size_t out_size = 0;
  std::FILE* out = open_memstream(&out_bytes, &out_size);
  if (out == nullptr) std::abort();
  kommake::MakeReport report;
  std::string error;
  const bool made = kommake::make_capture(zaf::fuzz::Bytes(data, size).subspan(kSettingsBytes),
                                          settings_of(data[0], data[1]), out, {}, report, error);
  std::fclose(out);
  if (made) check_whole({out_bytes, out_bytes + out_size}, report);
  else if (error.empty()) std::abort();  // every failure says why
  std::free(out_bytes);
  return 0;
}
