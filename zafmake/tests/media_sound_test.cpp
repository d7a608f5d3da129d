// Clips made from media keep the source's pitch and length whatever its frame rate, clip
// rate and route, and zafmake's summary gives the finished clip's own figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/tests/chain_sound.h"
#include "capture/tests/sound_measure.h"
#include "formats/kom.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

constexpr double kSeconds = 2.0, kTone = 440;
// The container states a little more than the movie's pictures last: its sound codec's
// padding (8 ms in these files).
constexpr double kContainerSlack = 0.01;

struct Case {
  int fps;  // the source's
  std::vector<std::string> options;
};

TEST(ZafmakeMediaSound, PitchAndLengthKeptAtAwkwardFrameRates) {
  const std::string maker = zaftest::bin_dir() + "/../tests/make_synthetic_media";
  if (!zaftest::file_exists(zaftest::bin_dir() + "/kommake") || !zaftest::file_exists(maker))
    GTEST_SKIP() << "kommake (or the test movie maker) is not built";
  // Rates that earlier versions played fast: 27, 45, 187 (and 15 at 10400 Hz).
  const Case cases[] = {{27, {}}, {45, {"--rate", "15600"}}, {187, {}}, {15, {"--thin"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps" + (c.options.empty() ? "" : " " + c.options[0]));
    zaftest::TempDir dir;
    int status = -1;
    zaftest::shell_output("cd '" + dir.path() + "' && '" + maker + "' --seconds=2 --fps=" +
                              std::to_string(c.fps) + " --size=160x120 --tone=440 movie.mkv",
                          &status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--json", "--keep", "-o", "out/", "movie.mkv"});
    const zaftest::RunResult r = zaftest::run_program("zafmake", args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;

    const soundtest::ClipSound clip = soundtest::clip_sound_of(zaftest::read_file(dir.file("out/movie.zaf")));
    ASSERT_GT(clip.frames, 0);
    const double frame_seconds = 2.0 * clip.block_length / clip.sample_rate;
    const double seconds = clip.frames * frame_seconds;
    EXPECT_LE(std::abs(seconds - kSeconds), frame_seconds + kContainerSlack);
    // Exactly as long as the capture kommake made, frame for frame.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> kom(std::fopen(dir.file("out/movie.kom").c_str(), "rb"), std::fclose);
    ASSERT_TRUE(kom);
    zaf::KomHeader h;
    ASSERT_EQ(zaf::read_kom_header(kom.get(), h), zaf::KomStatus::ok);
    EXPECT_EQ(h.frame_count, clip.frames);
    EXPECT_DOUBLE_EQ(2.0 * h.block_size / zaf::kom_sample_rate(h.rate_code), frame_seconds);
    const std::vector<float> sound = soundtest::full_scale(clip.samples);
    EXPECT_NEAR(soundtest::tone_frequency(sound, clip.sample_rate, kTone) / kTone, 1.0, 0.001);

    // The summary: the clip's frames, the rate its sound plays them at, its length.
    char expected[160];
    std::snprintf(expected, sizeof expected, "\"frames\": %d, ", clip.frames);
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    std::snprintf(expected, sizeof expected, "\"duration\": %.3f, ", seconds);
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    std::snprintf(expected, sizeof expected, "\"played_frame_rate\": %.4f, ", 1 / frame_seconds);
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  }
}

}  // namespace
