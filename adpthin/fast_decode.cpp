// decode_stream: the input read in chunks of whole three-byte groups, decoded with a state
// table built for the run's settings, and written in blocks.
#include <array>
#include <span>

#include "adpthin/decode.h"
#include "formats/adpcm_stream.h"
#include "formats/pcm.h"

namespace adpthin {

namespace {

constexpr size_t kGroupBytes = 3, kGroupSamples = 6, kGroupWritten = 4;
// Whole three-byte groups, so only the last chunk of a run can end inside one, and whole
// groups of pieces decoded side by side.
constexpr size_t kChunkBytes = kGroupBytes * zaf::kAdpcmGroupBytes;

// Thins samples in place: of each six it keeps s0, (s1 + s2) / 2, s3, (s4 + s5) / 2, at the
// front of the buffer (each group is read before its place is written). A group cut short
// by the end of the input gives s0 for two samples (s1 is dropped), s0, (s1 + s2) / 2, s3
// for four. Returns the number kept.
size_t thin(std::span<uint8_t> s) {
  const size_t groups = s.size() / kGroupSamples;
  uint8_t* out = s.data();
  for (size_t g = 0; g < groups; ++g) {
    const uint8_t* in = s.data() + g * kGroupSamples;
    const uint8_t o0 = in[0], o1 = average(in[1], in[2]), o2 = in[3],
                  o3 = average(in[4], in[5]);
    out[0] = o0, out[1] = o1, out[2] = o2, out[3] = o3;
    out += kGroupWritten;
  }
  const uint8_t* rest = s.data() + groups * kGroupSamples;
  const size_t left = s.size() % kGroupSamples;
  if (left >= 2) *out++ = rest[0];
  if (left >= 4) {
    const uint8_t o1 = average(rest[1], rest[2]), o2 = rest[3];
    *out++ = o1, *out++ = o2;
  }
  return size_t(out - s.data());
}

}  // namespace

bool decode_stream(std::FILE* in, std::FILE* out, const Settings& settings, Variant variant) {
  static std::array<uint8_t, kChunkBytes> bytes;
  static std::array<uint8_t, 2 * kChunkBytes> samples;

  const SampleState start = start_state(settings);
  const zaf::AdpcmState first =
      zaf::adpcm_state(start.decoder.step_index, uint8_t(start.predictor + zaf::kPcmCentre));
  const bool written = zaf::decode_chunks(
      in, zaf::state_table_for(settings, build_state_table), first, bytes, samples,
      [&](std::span<uint8_t> s) {
        if (variant == Variant::plain) return zaf::write_all(out, s);
        return zaf::write_all(out, s.first(thin(s)));  // thinned where it lies
      });
  return written && std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace adpthin
