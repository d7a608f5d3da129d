#include "adpthin/decode.h"

#include "formats/pcm.h"

namespace adpthin {

namespace {

constexpr uint8_t kLowNibble = 0x0F;  // xxxx1111

uint8_t low(int byte) { return uint8_t(byte & kLowNibble); }
uint8_t high(int byte) { return uint8_t(byte >> 4); }

void write_plain(std::FILE* in, std::FILE* out, const Settings& settings) {
  SampleState state = start_state(settings);
  for (int b; (b = std::getc(in)) != EOF;) {
    std::putc(condition_sample(state, settings, low(b)), out);
    std::putc(condition_sample(state, settings, high(b)), out);
  }
}

// Groups of three bytes give six samples, of which four are written. A group cut short by
// the end of the input writes what is complete: one sample for one byte (the held s1 is
// dropped), three for two.
void write_thinned(std::FILE* in, std::FILE* out, const Settings& settings) {
  SampleState state = start_state(settings);
  for (;;) {
    const int b0 = std::getc(in);
    if (b0 == EOF) return;
    std::putc(condition_sample(state, settings, low(b0)), out);
    const uint8_t s1 = condition_sample(state, settings, high(b0));

    const int b1 = std::getc(in);
    if (b1 == EOF) return;
    std::putc(average(s1, condition_sample(state, settings, low(b1))), out);
    std::putc(condition_sample(state, settings, high(b1)), out);

    const int b2 = std::getc(in);
    if (b2 == EOF) return;
    const uint8_t s4 = condition_sample(state, settings, low(b2));
    std::putc(average(s4, condition_sample(state, settings, high(b2))), out);
  }
}

}  // namespace

SampleState start_state(const Settings& settings) {
  SampleState state;
  state.predictor = settings.step_down ? kStepDownStart : 0;
  return state;
}

int16_t condition_value(int16_t value, const Settings& settings) {
  int v = value;
  if (settings.step_down) {
    --v;
  } else if (settings.drift) {
    if (v < 0) ++v;
    else if (v > 0) --v;
  }
  if (v < zaf::kPcmValueMin) v = zaf::kPcmValueMin;
  if (v > zaf::kPcmValueMax) v = zaf::kPcmValueMax;
  return int16_t(v);
}

uint8_t condition_sample(SampleState& state, const Settings& settings, uint8_t code) {
  // The predictor is within -128..127, so the decoded value cannot wrap.
  const int16_t value = zaf::decode_nibble(state.decoder, code, state.predictor);
  state.predictor = condition_value(value, settings);
  return uint8_t(state.predictor + zaf::kPcmCentre);
}

void build_state_table(zaf::AdpcmStateTable& table, const Settings& settings) {
  table.build([&settings](int16_t& step_index, uint8_t sample, uint8_t code) {
    SampleState state;
    state.decoder.step_index = step_index;
    state.predictor = int16_t(sample - zaf::kPcmCentre);
    const uint8_t out = condition_sample(state, settings, code);
    step_index = state.decoder.step_index;
    return out;
  });
}

bool decode_stream_reference(std::FILE* in, std::FILE* out, const Settings& settings,
                             Variant variant) {
  if (variant == Variant::thinning)
    write_thinned(in, out, settings);
  else
    write_plain(in, out, settings);
  return std::fflush(out) == 0 && !std::ferror(out);  // putc's failures show here
}

}  // namespace adpthin
