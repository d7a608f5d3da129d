#include "adpdec/command_line.h"

#include <cmath>

#include "adpdec/block_writer.h"
#include "console/options.h"
#include "formats/bytes.h"

namespace adpdec {

namespace {

constexpr int32_t kMaxRateStep = 32767;

// Reads one option into settings; false for a letter adpdec does not know.
bool read_option(const char* arg, Settings& settings) {
  const char* value = arg + 2;  // read only for the letters that take a value
  switch (arg[1]) {
    case 'V': case 'v': settings.volume = read_setting_value(value); break;
    case 'I': case 'i': settings.recorded_rate = read_setting_value(value); break;
    case 'F': case 'f': settings.playback_rate = read_setting_value(value); break;
    case 'C': case 'c': settings.drift = false; break;
    case 'Z': case 'z': settings.step_down = true; break;
    case '4': settings.four_bit = true; break;
    default: return false;  // a lone '-' or '/' included
  }
  return true;
}

}  // namespace

SettingValue read_setting_value(const char* text) {
  const double scaled = std::trunc(zaf::read_real_value(text) * 256.0);
  if (!std::isfinite(scaled)) return {0, false};
  const bool fits = scaled >= 0.0 && scaled <= kMaxSetting;
  // fmod is exact, so the low 16 bits come out right however large the number is.
  return {zaf::wrap16(int32_t(std::fmod(scaled, 65536.0))), fits};
}

ArgumentsStatus read_arguments(std::span<const char* const> args, Settings& settings,
                               Files& files) {
  return zaf::read_sound_arguments(
      args, files, [&settings](const char* arg) { return read_option(arg, settings); });
}

Conditioning conditioning_of(const Settings& settings) {
  return {settings.volume.value, settings.drift, settings.step_down};
}

SettingsStatus check_values(std::span<const SettingValue> values) {
  // A setting of 0 (its low 16 bits, so 256.0 as well) gives the usage text, as it always has;
  // only then are values that do not fit refused.
  for (const SettingValue& v : values)
    if (v.value == 0) return SettingsStatus::usage;
  for (const SettingValue& v : values)
    if (!v.fits) return SettingsStatus::value_out_of_range;
  return SettingsStatus::ok;
}

SettingsStatus check_settings(const Settings& settings, int32_t& rate_step) {
  const SettingValue values[] = {settings.volume, settings.recorded_rate,
                                 settings.playback_rate};
  if (const SettingsStatus status = check_values(values); status != SettingsStatus::ok)
    return status;
  // Both rates are 1..32767 here, so the product fits 32 bits and the divisor is not 0.
  rate_step = int32_t(settings.recorded_rate.value) * kRateStepKept / settings.playback_rate.value;
  if (rate_step < 1 || rate_step > kMaxRateStep) return SettingsStatus::rate_out_of_range;
  return SettingsStatus::ok;
}

}  // namespace adpdec
