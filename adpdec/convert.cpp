// convert_stream: the input read in chunks of whole blocks, decoded with a state table
// built for the run's conditioning, and each block written through the rate change.
#include "adpdec/convert.h"

#include <algorithm>
#include <array>
#include <span>

#include "adpdec/block_writer.h"
#include "formats/adpcm_stream.h"
#include "formats/pcm.h"

namespace adpdec {

namespace {

constexpr size_t kBlockBytes = kBlockSamples / 2;
// Whole blocks, so only the last chunk of a run can end inside one, and whole groups of
// pieces decoded side by side.
constexpr size_t kChunkBytes = zaf::kAdpcmGroupBytes;  // 128 KiB: one group keeps memory small
static_assert(kChunkBytes % kBlockBytes == 0);

}  // namespace

void build_state_table(zaf::AdpcmStateTable& table, const Conditioning& how) {
  table.build([&how](int16_t& step_index, uint8_t sample, uint8_t code) {
    SampleState state;
    state.decoder.step_index = step_index;
    state.predictor = predictor_for(int16_t(sample - zaf::kPcmCentre), how.volume);
    const uint8_t out = condition_sample(state, how, code);
    step_index = state.decoder.step_index;
    return out;
  });
}

bool convert_stream(std::FILE* in, std::FILE* out, const Conditioning& how, int32_t rate_step,
                    bool four_bit) {
  static std::array<uint8_t, kChunkBytes> bytes;
  static std::array<uint8_t, 2 * kChunkBytes> samples;

  // Predictor 0 is where t = 0 stands, at every volume.
  const zaf::AdpcmState start = zaf::adpcm_state(0, zaf::kPcmCentre);
  const bool written = zaf::decode_chunks(
      in, zaf::state_table_for(how, build_state_table), start, bytes, samples,
      [&](std::span<const uint8_t> s) {
        // Every sample once: the blocks follow one another unchanged.
        if (!four_bit && rate_step == kRateStepKept) return zaf::write_all(out, s);
        for (size_t first = 0; first < s.size(); first += kBlockSamples) {
          const auto block = s.subspan(first, std::min(kBlockSamples, s.size() - first));
          if (!write_block_buffered(block, rate_step, four_bit, out)) return false;
        }
        return true;
      });
  return written && std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace adpdec
