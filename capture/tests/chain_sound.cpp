/*
 * Runs ADPCM sound through the extractor, decoder and muxer cores in turn, each stage handing the
 * next a temporary file, and reads the four-bit samples back out of the finished ZAF5 bytes. The
 * stages share stream positions, so a file is rewound between being written or measured and being
 * read. A stage that fails aborts the test program, so a result that comes back has passed through
 * all of them.
 */
#include "capture/tests/chain_sound.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "adpdec/command_line.h"
#include "adpdec/convert.h"
#include "adpthin/decode.h"
#include "formats/bytes.h"
#include "formats/kom.h"
#include "formats/pcm.h"
#include "formats/zaf.h"
#include "pcmlift/lift.h"
#include "zafpls/mux.h"

namespace soundtest {

namespace {

struct Close {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Close>;

File temporary() {
  File f(std::tmpfile());
  if (!f) std::abort();
  return f;
}

// Reads from the start whatever the position was, and leaves the stream at its end, so a caller
// that goes on using it must rewind.
std::vector<uint8_t> contents(std::FILE* f) {
  std::vector<uint8_t> bytes;
  std::rewind(f);
  std::array<uint8_t, 65536> buffer;
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;)
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(n));
  return bytes;
}

// The code is the rate's index in the table; a rate not in it aborts.
int rate_code(int rate) {
  for (size_t c = 0; c < zaf::kKomSampleRates.size(); ++c)
    if (zaf::kKomSampleRates[c] == rate) return int(c);
  std::abort();
}

// A capture whose frames are left as a hole except the last pixel, 0x80, then the sound.
File capture_of(std::span<const uint8_t> adpcm, const zaf::capture::ClipTiming& t, int frames) {
  File kom = temporary();
  zaf::write_kom_header(kom.get(), {int16_t(frames), int16_t(t.block_size),
                                    int16_t(rate_code(t.capture_rate))}, "");
  const long frame_area = long(frames) * zaf::kKomFrameBytes;
  // Seeks from the end of the header to the last byte of the frame area, so that the single byte
  // written there extends the file over the skipped frames and the sound follows directly. This
  // needs at least one frame.
  std::fseek(kom.get(), frame_area - 1, SEEK_CUR);
  std::fputc(0x80, kom.get());
  std::fwrite(adpcm.data(), 1, adpcm.size(), kom.get());
  std::rewind(kom.get());
  return kom;
}

File decoded(std::FILE* adpcm, zaf::capture::SoundRoute route) {
  File pcm = temporary();
  std::rewind(adpcm);
  if (route == zaf::capture::SoundRoute::thinned) {
    if (!adpthin::decode_stream(adpcm, pcm.get(), adpthin::Settings{}, adpthin::Variant::thinning))
      std::abort();
  } else {
    adpdec::Settings settings;
    if (route == zaf::capture::SoundRoute::rate_change) {
      // 15.6 to 10.4 is a ratio of 3 to 2. On the kept route the settings stay at their defaults.
      settings.recorded_rate = adpdec::read_setting_value("15.6");
      settings.playback_rate = adpdec::read_setting_value("10.4");
    }
    int32_t step = 0;
    if (adpdec::check_settings(settings, step) != adpdec::SettingsStatus::ok) std::abort();
    if (!adpdec::convert_stream(adpcm, pcm.get(), adpdec::conditioning_of(settings), step, false))
      std::abort();
  }
  return pcm;
}

// A ZAF4 clip of frames empty records at frame_rate.
File clip_of(int frames, int frame_rate) {
  // The clip needs one record a frame, even an empty one, for the muxer to put sound beside.
  File clip = temporary();
  zaf::write_zaf_header(clip.get(), zaf::kZaf4Magic, uint16_t(frames), uint8_t(frame_rate));
  for (int i = 0; i < frames; ++i) zaf::write_frame_record(clip.get(), {});
  std::rewind(clip.get());
  return clip;
}

}  // namespace

ClipSound chain_sound(std::span<const uint8_t> adpcm, const zaf::capture::ClipTiming& t, int frames) {
  File kom = capture_of(adpcm, t, frames), console(std::fopen("/dev/null", "w"));
  File lifted = temporary();
  if (pcmlift::lift_sound(kom.get(), lifted.get(), console.get()) != pcmlift::LiftStatus::ok)
    std::abort();
  File pcm = decoded(lifted.get(), t.route);
  ClipSound out;
  // The decoded sound is one byte a sample, so its size in bytes is the sample count.
  out.decoded_samples = int64_t(contents(pcm.get()).size());
  std::rewind(pcm.get());

  // The frame rate comes from the capture's rate and block, while the muxer below gets the clip's
  // rate, which differs on the routes that change it.
  File clip = clip_of(frames, zaf::derive_frame_rate(int16_t(t.capture_rate), int16_t(t.block_size)));
  File zaf5 = temporary();
  if (zafpls::mux_clip(clip.get(), pcm.get(), zaf5.get(), {}, uint16_t(t.clip_rate)) !=
      zafpls::MuxStatus::ok)
    std::abort();

  const std::vector<uint8_t> bytes = contents(zaf5.get());
  const int64_t decoded = out.decoded_samples;
  // This replaces the whole struct, so the decoder's count is saved before and put back after.
  out = clip_sound_of(bytes);
  out.decoded_samples = decoded;
  return out;
}

ClipSound clip_sound_of(std::span<const uint8_t> bytes) {
  ClipSound out;
  constexpr size_t kCountAt = 5, kRateAt = 14, kBlockAt = 16;
  if (bytes.size() < size_t(zaf::kZaf5HeaderBytes) ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != zaf::kZaf5Magic)
    return out;
  auto le16 = [&bytes](size_t at) { return int(bytes[at] | (bytes[at + 1] << 8)); };
  out.frames = le16(kCountAt);
  out.sample_rate = le16(kRateAt);
  out.block_length = le16(kBlockAt);
  size_t at = zaf::kZaf5HeaderBytes;
  // Stops early when a block and the two length bytes after it no longer fit in the data; samples
  // then holds fewer frames than the header's count in frames.
  for (int f = 0; f < out.frames && at + size_t(out.block_length) + 2 <= bytes.size(); ++f) {
    for (int k = 0; k < out.block_length; ++k, ++at) {
      // The high four bits are the earlier sample. With a centre of 128, the byte 0x9C gives 144 -
      // 128 = 16, then 192 - 128 = 64.
      out.samples.push_back(float((bytes[at] & 0xF0) - zaf::kPcmCentre));
      out.samples.push_back(float(((bytes[at] & 0x0F) << 4) - zaf::kPcmCentre));
    }
    // The word after the sound gives the record's length without the word itself, so both are
    // stepped over to reach the next frame's sound.
    at += size_t(le16(at)) + zaf::kRecordLengthBytes;
  }
  return out;
}

std::vector<float> full_scale(std::span<const float> eight_bit) {
  std::vector<float> out(eight_bit.begin(), eight_bit.end());
  // Level 0, at -128, becomes -1, and the top level 15, at 112, becomes 0.875.
  for (float& v : out) v /= 128.0f;
  return out;
}

}  // namespace soundtest
