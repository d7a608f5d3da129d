// Table-driven ADPCM decoding of whole runs of bytes.
//
// The sound tools feed back a conditioned 8-bit sample as the next predictor, so between two
// codes their whole state is the step index and that sample. Packed into 16 bits, it makes a
// state machine of 49 x 256 states: a table built once per run from the tool's own step (the
// reference decode_nibble and conditioning) gives the next state for every state and code,
// and decoding becomes one table look-up per code.
//
// Each look-up waits for the one before it. To keep the processor busy, decode_pieces splits
// a run into pieces and decodes them interleaved, every piece after the first from a guessed
// state. It then redoes the start of each piece from the true state that the piece before
// left, until both trajectories reach the same state at the same code; from there on the
// guessed samples are the true ones. A piece whose trajectories never meet is redone whole,
// so the samples are always those of a plain serial decode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "formats/adpcm.h"
#include "formats/pcm.h"

namespace zaf {

// Step index x 256 + the conditioned sample (its unsigned 8-bit form).
using AdpcmState = uint16_t;

constexpr int kAdpcmStepIndexes = kAdpcmMaxStepIndex + 1;
constexpr size_t kAdpcmStates = size_t(kAdpcmStepIndexes) * 256;
constexpr size_t kAdpcmCodes = 16;

constexpr AdpcmState adpcm_state(int16_t step_index, uint8_t sample) {
  return AdpcmState(step_index * 256 + sample);
}
constexpr int16_t state_step_index(AdpcmState state) { return int16_t(state >> 8); }
constexpr uint8_t state_sample(AdpcmState state) { return uint8_t(state); }

// decode_pieces works on groups of kAdpcmLanes pieces of kAdpcmPieceBytes each; the bytes
// after the last whole group are decoded code by code.
constexpr size_t kAdpcmLanes = 8;
constexpr size_t kAdpcmPieceBytes = 16384;
constexpr size_t kAdpcmGroupBytes = kAdpcmLanes * kAdpcmPieceBytes;

// The guess every piece after the first starts from: step index 0, predictor 0.
constexpr AdpcmState kAdpcmGuessState = adpcm_state(0, kPcmCentre);

// The next state for every state and code. The states of one code lie side by side, so a
// byte's two codes pick two rows and each look-up adds only the state.
struct AdpcmStateTable {
  std::array<AdpcmState, kAdpcmCodes * kAdpcmStates> next;  // index: code x states + state

  AdpcmState step(AdpcmState state, uint8_t code) const {
    return next[code * kAdpcmStates + state];
  }

  // Fills the table from step(step_index, sample, code), which decodes and conditions one
  // code from that state and returns the sample it gives (the step index is moved in place).
  template <typename Step>
  void build(Step step) {
    for (int16_t index = 0; index < kAdpcmStepIndexes; ++index)
      for (int sample = 0; sample < 256; ++sample)
        for (uint8_t code = 0; code < kAdpcmCodes; ++code) {
          int16_t moved = index;
          const uint8_t out = step(moved, uint8_t(sample), code);
          next[code * kAdpcmStates + adpcm_state(index, uint8_t(sample))] =
              adpcm_state(moved, out);
        }
  }
};

// The table that build(table, settings) fills for settings, kept from the call before and
// built again only when the settings differ: a program builds one a run, tests many. One
// table is kept per type of settings, so each type has one build.
template <typename Settings>
const AdpcmStateTable& state_table_for(const Settings& settings,
                                       void (*build)(AdpcmStateTable&, const Settings&)) {
  static AdpcmStateTable table;
  static std::optional<Settings> built_for;
  if (built_for != settings) {
    build(table, settings);
    built_for = settings;
  }
  return table;
}

// Decodes bytes (low nibble of each first) from state, one sample per code into samples
// (twice bytes.size() of them), one code after the other. Returns the state after the last.
AdpcmState decode_serial(const AdpcmStateTable& table, AdpcmState state,
                         std::span<const uint8_t> bytes, uint8_t* samples);

// The same samples and state as decode_serial, from pieces decoded side by side.
AdpcmState decode_pieces(const AdpcmStateTable& table, AdpcmState state,
                         std::span<const uint8_t> bytes, uint8_t* samples);

}  // namespace zaf
