#include "formats/adpcm_table.h"

#include <array>

namespace zaf {

namespace {

constexpr uint8_t kLowNibble = 0x0F;  // xxxx1111

// Pieces decoded side by side: enough to cover the wait of each look-up on the one before.
// A fixed piece size lets the loop reach every piece at a fixed offset, so the lanes'
// states stay in registers; long pieces make the redone starts a small share.
constexpr size_t kLanes = kAdpcmLanes;
constexpr size_t kPieceBytes = kAdpcmPieceBytes;
constexpr size_t kGroupBytes = kAdpcmGroupBytes;

// The offsets of the rows of a byte's low and high code in the table.
struct RowPair {
  size_t low, high;  // full width: added to a state with no widening on the way
};
constexpr std::array<RowPair, 256> kRows = [] {
  std::array<RowPair, 256> rows{};
  for (size_t b = 0; b < 256; ++b)
    rows[b] = {(b & kLowNibble) * kAdpcmStates, (b >> 4) * kAdpcmStates};
  return rows;
}();

// Decodes kLanes pieces of kPieceBytes each, one after the other in bytes and in samples,
// lane l starting from states[l]; states[l] ends as the state after piece l.
void decode_lanes(const AdpcmStateTable& table, const uint8_t* bytes, uint8_t* samples,
                  AdpcmState* states) {
  const AdpcmState* next = table.next.data();
  AdpcmState s[kLanes];
  for (size_t l = 0; l < kLanes; ++l) s[l] = states[l];
  for (size_t j = 0; j < kPieceBytes; ++j, ++bytes, samples += 2) {
#pragma GCC unroll 8
    for (size_t l = 0; l < kLanes; ++l) {
      const RowPair rows = kRows[bytes[l * kPieceBytes]];
      const AdpcmState first = next[rows.low + s[l]];
      s[l] = next[rows.high + first];
      samples[2 * l * kPieceBytes] = state_sample(first);
      samples[2 * l * kPieceBytes + 1] = state_sample(s[l]);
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
  size_t done = 0;
  for (; done + kGroupBytes <= bytes.size(); done += kGroupBytes) {
    AdpcmState ends[kLanes];
    ends[0] = state;  // the first piece starts from the truth and needs no mending
    for (size_t l = 1; l < kLanes; ++l) ends[l] = kAdpcmGuessState;
    decode_lanes(table, bytes.data() + done, samples + 2 * done, ends);
    for (size_t l = 1; l < kLanes; ++l) {
      const size_t at = done + l * kPieceBytes;
      ends[l] = mend_piece(table, ends[l - 1], bytes.subspan(at, kPieceBytes), samples + 2 * at,
                           ends[l]);
    }
    state = ends[kLanes - 1];
  }
  // The bytes past the last whole group.
  return decode_serial(table, state, bytes.subspan(done), samples + 2 * done);
}

}  // namespace zaf
