// adpdec's command line: options and two file names in any order. The source is opened and
// the destination created as soon as their names are read; the option values take effect
// once every argument has been read.
#pragma once

#include <cstdint>
#include <span>

#include "adpdec/condition.h"
#include "console/sound_args.h"
#include "formats/kom.h"

namespace adpdec {

// Settings held as 1/256 units: volume factor x 256, rates in kHz x 256.
constexpr int16_t kDefaultVolume = 256;  // factor 1.0
constexpr int16_t kDefaultRate = zaf::kSampleRate15600 * 256 / 1000;  // 15.6 kHz: 3993
constexpr int16_t kMaxSetting = 32767;   // the largest value x 256 that 16 bits hold

// The value of -V, -I or -F: the number x 256 truncated toward zero, kept as its low 16
// bits read as signed. fits tells whether that product was 0..32767 before the cut, so
// that negative values and values of 128 or more can be refused instead of wrapping.
struct SettingValue {
  int16_t value = 0;
  bool fits = true;
};

// Reads an option value ("15.6" -> 3993, "2.5" -> 640, "0.003" -> 0, text that is not a
// decimal number -> 0, so "inf", "nan" and "0x2" too).
SettingValue read_setting_value(const char* text);

struct Settings {
  SettingValue volume{kDefaultVolume};
  SettingValue recorded_rate{kDefaultRate};
  SettingValue playback_rate{kDefaultRate};
  bool drift = true;       // move every sample one unit toward 0 (-C turns it off)
  bool step_down = false;  // -Z: lower every sample by one while the drift is off
  bool four_bit = false;   // -4: two samples per byte
};

using Files = zaf::SoundFiles;
using ArgumentsStatus = zaf::SoundArgsStatus;  // usage also for an unknown option letter

// Reads the arguments after the program name as zaf::read_sound_arguments does, with the
// letters V, I, F, C, Z (either case) and 4.
ArgumentsStatus read_arguments(std::span<const char* const> args, Settings& settings,
                               Files& files);

enum class SettingsStatus {
  ok,
  usage,               // a volume or rate of 0
  value_out_of_range,  // a value that is negative or 128 or more
  rate_out_of_range,   // a rate step outside 1..32767
};

// Checks values read by read_setting_value: usage when one is 0, else value_out_of_range
// when one does not fit (so a 0 anywhere comes first), else ok. Also how zafmake checks the
// volume it passes on.
SettingsStatus check_values(std::span<const SettingValue> values);

// The conditioning that checked settings ask for.
Conditioning conditioning_of(const Settings& settings);

// Checks the settings once all arguments are read and gives the rate step: the distance
// between output positions in input samples, with 8 fraction bits (256 keeps the rate).
SettingsStatus check_settings(const Settings& settings, int32_t& rate_step);

}  // namespace adpdec
