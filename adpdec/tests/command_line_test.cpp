// adpdec's command line: option values, the order in which files are opened, and the
// checks made once every argument is read.
#include "adpdec/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/sound_args_fixture.h"

using adpdec::ArgumentsStatus;
using adpdec::SettingsStatus;
using zaftest::Bytes;
using zaftest::file_exists;
using zaftest::read_file;

namespace {

TEST(AdpdecOptionValue, TimesTwoHundredFiftySixTruncated) {
  // value is the low 16 bits read as signed: 300 x 256 = 76800, less 65536, is 11264, and 128 x
  // 256 = 32768 turns into -32768. fits is judged before that cut. -0.001 becomes -0.256 and
  // truncates to minus zero, which is not below 0 and so fits, while 127.998 gives 32767.488 and
  // just stays in range.
  struct Case {
    const char* text;
    int16_t value;
    bool fits;
  } cases[] = {
      {"15.6", 3993, true},  {"10.4", 2662, true},    {"7.8", 1996, true},
      {"2.5", 640, true},    {"2", 512, true},        {"0.5", 128, true},
      {"0.06", 15, true},    {"0.003", 0, true},      {"", 0, true},
      {"x2", 0, true},       {" 2", 512, true},       {"2kHz", 512, true},
      {"-0.001", 0, true},   {"127.998", 32767, true}, {"1e1", 2560, true},
      {"128", -32768, false}, {"256", 0, false},      {"300", 11264, false},
      {"-1", -256, false},   {"1e300", 0, false},     {"inf", 0, true},
      {"-Infinity", 0, true}, {"nan", 0, true},       {"0x2", 0, true},
      {"-0X1p3", 0, true},   {".5", 128, true},       {"+.25e1", 640, true},
      {".", 0, true},        {"\n\t 3", 768, true},
  };
  for (const Case& c : cases) {
    const adpdec::SettingValue v = adpdec::read_setting_value(c.text);
    if (c.text != std::string("1e300")) {
      EXPECT_EQ(v.value, c.value) << c.text;  // huge values keep only some low 16 bits
    }
    // Checked for 1e300 too: it is finite, so it has to be refused as too large whatever its low
    // bits are.
    EXPECT_EQ(v.fits, c.fits) << c.text;
  }
}

// settings_ starts with the defaults in each test. read only changes what the arguments name, so a
// second read in one test builds on the first unless settings_ is reset.
class AdpdecArguments : public zaftest::SoundArgsTest {
 protected:
  ArgumentsStatus read(const std::vector<std::string>& args) {
    return adpdec::read_arguments(argv_of(args), settings_, files_);
  }

  adpdec::Settings settings_;
};

// Mixes both prefixes and both cases with names between the options. -zjunk shows that text after
// a flag letter is ignored, and -V0.5 at the end must replace the earlier -v2: 0.5 x 256 = 128.
TEST_F(AdpdecArguments, OptionsStandAnywhereAndInEitherCase) {
  ASSERT_EQ(read({"-v2", "src", "/C", "dst", "/i7.8", "-F15.6", "-4", "-zjunk", "-V0.5"}),
            ArgumentsStatus::ok);
  EXPECT_EQ(settings_.volume.value, 128);  // the later -V wins
  EXPECT_EQ(settings_.recorded_rate.value, 1996);
  EXPECT_EQ(settings_.playback_rate.value, 3993);
  EXPECT_FALSE(settings_.drift);
  EXPECT_TRUE(settings_.step_down);
  EXPECT_TRUE(settings_.four_bit);
  EXPECT_NE(files_.source, nullptr);
  EXPECT_NE(files_.dest, nullptr);
}

// Literal numbers, not the header's constants, so a changed default shows here. 15.6 x 256 =
// 3993.6 is cut to 3993.
TEST_F(AdpdecArguments, Defaults) {
  ASSERT_EQ(read({"src", "dst"}), ArgumentsStatus::ok);
  EXPECT_EQ(settings_.volume.value, 256);
  EXPECT_EQ(settings_.recorded_rate.value, 3993);
  EXPECT_EQ(settings_.playback_rate.value, 3993);
  EXPECT_TRUE(settings_.drift);
  EXPECT_FALSE(settings_.step_down);
  EXPECT_FALSE(settings_.four_bit);
}

TEST_F(AdpdecArguments, FailuresAndWhatTheyLeaveBehind) {
  // source_open and dest_created record how far reading got, since files are opened while the
  // arguments are still being read. A lone src opens nothing, but src with -C passes the count
  // check and is opened before the missing second name is noticed.
  struct Case {
    std::vector<std::string> args;
    ArgumentsStatus status;
    bool source_open, dest_created;
  } cases[] = {
      {{}, ArgumentsStatus::usage, false, false},
      {{"src"}, ArgumentsStatus::usage, false, false},          // too few arguments: nothing opens
      {{"src", "-C"}, ArgumentsStatus::usage, true, false},     // one name
      {{"-C", "-4"}, ArgumentsStatus::usage, false, false},     // no name
      {{"src", "-x", "dst"}, ArgumentsStatus::usage, true, false},
      {{"src", "dst", "-x"}, ArgumentsStatus::usage, true, true},  // at the letter, after DST
      {{"src", "dst", "-"}, ArgumentsStatus::usage, true, true},
      {{"/", "src", "dst"}, ArgumentsStatus::usage, false, false},
      {{"src", "dst", "third"}, ArgumentsStatus::too_many_names, true, true},
      {{"missing", "dst"}, ArgumentsStatus::source_open_error, false, false},
      {{"src", "nodir/x"}, ArgumentsStatus::dest_open_error, true, false},
      {{"src", "src"}, ArgumentsStatus::same_file, true, false},
  };
  for (const Case& c : cases) {
    // Everything a case can leave behind is cleared first: the created file, options set by
    // earlier arguments, and open streams. The source check below relies on close_files leaving
    // the pointers null.
    std::remove("dst");
    settings_ = {};
    close_files();
    EXPECT_EQ(read(c.args), c.status) << c.args.size();
    EXPECT_EQ(files_.source != nullptr, c.source_open) << c.args.size();
    EXPECT_EQ(file_exists("dst"), c.dest_created) << c.args.size();
    if (c.dest_created) {
      EXPECT_TRUE(read_file("dst").empty());
    }
  }
  EXPECT_EQ(read_file("src"), (Bytes{1, 2, 3}));  // never emptied
}

TEST(AdpdecSettings, RateStepAndRefusals) {
  // A null pointer keeps the default, while text goes through read_setting_value, so "" means an
  // option without a value and gives 0.
  auto with = [](const char* v, const char* i, const char* f) {
    adpdec::Settings s;
    if (v) s.volume = adpdec::read_setting_value(v);
    if (i) s.recorded_rate = adpdec::read_setting_value(i);
    if (f) s.playback_rate = adpdec::read_setting_value(f);
    return s;
  };
  // The refused steps lie just past the limits: 0.004 and 1.004 scale to 1 and 257, so 256 / 257
  // is 0; 127.998 and 0.997 scale to 32767 and 255, giving 32895. With "0" and "-5" together the
  // zero decides, because zeros are looked for in all values before the range is checked.
  struct Case {
    adpdec::Settings settings;
    SettingsStatus status;
    int32_t step;  // when ok
  } cases[] = {
      {with(nullptr, nullptr, nullptr), SettingsStatus::ok, 256},
      {with(nullptr, "15.6", "15.6"), SettingsStatus::ok, 256},
      {with(nullptr, "10.4", "10.4"), SettingsStatus::ok, 256},
      {with(nullptr, "15.6", "10.4"), SettingsStatus::ok, 384},
      {with(nullptr, "15.6", "7.8"), SettingsStatus::ok, 512},
      {with(nullptr, "7.8", "15.6"), SettingsStatus::ok, 127},
      {with(nullptr, "0.004", "1"), SettingsStatus::ok, 1},        // 256 times faster
      {with(nullptr, "127.998", "1"), SettingsStatus::ok, 32767},
      {with("0", nullptr, nullptr), SettingsStatus::usage, 0},
      {with(nullptr, "0.003", nullptr), SettingsStatus::usage, 0},  // below 1/256
      {with(nullptr, nullptr, "x"), SettingsStatus::usage, 0},      // not a number
      {with(nullptr, nullptr, ""), SettingsStatus::usage, 0},       // no value
      {with("-1", nullptr, nullptr), SettingsStatus::value_out_of_range, 0},
      {with(nullptr, "128", nullptr), SettingsStatus::value_out_of_range, 0},
      {with(nullptr, nullptr, "256"), SettingsStatus::usage, 0},  // its low 16 bits are 0
      {with(nullptr, nullptr, "300"), SettingsStatus::value_out_of_range, 0},
      {with("0", "-5", nullptr), SettingsStatus::usage, 0},  // the zero volume comes first
      {with("2", "-5", nullptr), SettingsStatus::value_out_of_range, 0},
      {with(nullptr, "0.004", "1.004"), SettingsStatus::rate_out_of_range, 0},  // step 0
      {with(nullptr, "127.998", "0.997"), SettingsStatus::rate_out_of_range, 0},  // 32895
      {with(nullptr, "0.5", "0.004"), SettingsStatus::rate_out_of_range, 0},      // 32768
  };
  int n = 0;
  for (const Case& c : cases) {
    int32_t step = 0;
    EXPECT_EQ(adpdec::check_settings(c.settings, step), c.status) << n;
    // The step is compared only on ok: check_settings stores it before testing its range, so a
    // refused rate leaves the refused step behind.
    if (c.status == SettingsStatus::ok) {
      EXPECT_EQ(step, c.step) << n;
    }
    ++n;
  }
}

}  // namespace
