#include "adpcm_table.h"

namespace zaf {

namespace {

constexpr uint8_t kLowNibble = 0x0F;  // xxxx1111

// Pieces decoded side by side: enough to cover the wait of each look-up on the one before.
constexpr size_t kLanes = 8;
// Below this many bytes a piece is not worth its guess and redo.
constexpr size_t kMinPieceBytes = 2048;

// Lanes decode kLanes pieces of piece bytes each, one after the other in bytes and in samples,
// lane l starting from states[l]; states[l] ends as the state after piece l.
void decode_lanes(const AdpcmStateTable& table, const uint8_t* bytes, size_t piece,
                  uint8_t* samples, AdpcmState* states) {
  AdpcmState s[kLanes];
  for (size_t l = 0; l < kLanes; ++l) s[l] = states[l];
  for (size_t j = 0; j < piece; ++j) {
#pragma GCC unroll 8
    for (size_t l = 0; l < kLanes; ++l) {
      const uint8_t b = bytes[l * piece + j];
      const AdpcmState first = table.step(s[l], b & kLowNibble);
      s[l] = table.step(first, b >> 4);
      uint8_t* out = samples + 2 * (l * piece + j);
      out[0] = state_sample(first);
      out[1] = state_sample(s[l]);
    }
  }
  for (size_t l = 0; l < kLanes; ++l) states[l] = s[l];
}

// Redoes a piece decoded from kAdpcmGuessState, now that its true start is known, until the
// two trajectories meet. guessed_end is the state the guessed decode ended in; returns the
// true end state.
AdpcmState mend_piece(const AdpcmStateTable& table, AdpcmState truth,
                      std::span<const uint8_t> bytes, uint8_t* samples,
                      AdpcmState guessed_end) {
  AdpcmState guess = kAdpcmGuessState;
  for (size_t j = 0; j < bytes.size() && truth != guess; ++j) {
    const uint8_t codes[2] = {uint8_t(bytes[j] & kLowNibble), uint8_t(bytes[j] >> 4)};
    for (size_t h = 0; h < 2; ++h) {
      truth = table.step(truth, codes[h]);
      guess = table.step(guess, codes[h]);
      samples[2 * j + h] = state_sample(truth);
    }
  }
  return truth == guess ? guessed_end : truth;  // never met: the redo went to the end
}

}  // namespace

AdpcmState decode_serial(const AdpcmStateTable& table, AdpcmState state,
                         std::span<const uint8_t> bytes, uint8_t* samples) {
  for (const uint8_t b : bytes) {
    state = table.step(state, b & kLowNibble);
    *samples++ = state_sample(state);
    state = table.step(state, b >> 4);
    *samples++ = state_sample(state);
  }
  return state;
}

AdpcmState decode_pieces(const AdpcmStateTable& table, AdpcmState state,
                         std::span<const uint8_t> bytes, uint8_t* samples) {
  const size_t piece = bytes.size() / kLanes;
  if (piece < kMinPieceBytes) return decode_serial(table, state, bytes, samples);

  AdpcmState ends[kLanes];
  ends[0] = state;  // the first piece starts from the truth and needs no mending
  for (size_t l = 1; l < kLanes; ++l) ends[l] = kAdpcmGuessState;
  decode_lanes(table, bytes.data(), piece, samples, ends);
  for (size_t l = 1; l < kLanes; ++l)
    ends[l] = mend_piece(table, ends[l - 1], bytes.subspan(l * piece, piece),
                         samples + 2 * l * piece, ends[l]);
  // The bytes past the last whole piece.
  const size_t done = kLanes * piece;
  return decode_serial(table, ends[kLanes - 1], bytes.subspan(done), samples + 2 * done);
}

}  // namespace zaf
