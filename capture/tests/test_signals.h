// Sounds made in code for the tests: tones and a speech-like signal (a voice whose pitch and
// vowels move, syllables and pauses, hiss for the consonants), mono, full scale +-1.
#pragma once

#include <cstdint>
#include <vector>

namespace soundtest {

std::vector<float> tone(int rate, double seconds, double frequency, double amplitude);

// The speech-like signal scaled to an RMS level of rms_db (dB of full scale); seed picks the
// voice's wanderings.
std::vector<float> speech_like(int rate, double seconds, double rms_db, uint32_t seed);

// x scaled so that its RMS level is rms_db.
void set_rms_db(std::vector<float>& x, double rms_db);

double rms_db_of(const std::vector<float>& x);

}  // namespace soundtest
