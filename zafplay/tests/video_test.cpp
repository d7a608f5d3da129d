// zafplay --video on clips built in code, the files read back with the media libraries.
#include <gtest/gtest.h>

#include <filesystem>

#include "media/media_reader.h"
#include "tests/support/process.h"
#include "zafplay/tests/clips.h"

namespace {

using zafplay_test::Bytes;

// What media::MediaReader finds in a written file: pictures is counted by decoding, while the
// other fields are copied from the reader's info. A test can so compare what the file declares
// with what it really holds.
struct ReadBack {
  int pictures = 0, width = 0, height = 0;
  double duration = 0;
  bool has_audio = false;
};

ReadBack read_back(const std::string& path) {
  ReadBack b;
  media::MediaReader reader;
  std::string error;
  // EXPECT rather than ASSERT, because gtest's fatal checks work only in functions that return
  // void. The path and the reader's error go into the message, since several tests share this
  // helper.
  EXPECT_TRUE(reader.open(path, error)) << path << ": " << error;
  b.width = reader.info().width;
  b.height = reader.info().height;
  b.duration = reader.info().duration;
  b.has_audio = reader.info().has_audio;
  // The callback counts each picture and returns true, as the count is at least 1 after the
  // increment.
  EXPECT_TRUE(reader.decode(0, 0, [&](const AVFrame&, double) { return ++b.pictures > 0; }, nullptr, error))
      << error;
  return b;
}

class ZafplayVideo : public testing::Test {
 protected:
  void SetUp() override {
    // 20 frames at 10400 Hz with blocks of 346 bytes: 15.03 frames a second.
    std::vector<Bytes> sounds, payloads;
    // Even and odd frames get different sound bytes, and each picture is drawn from its own
    // number, so neighbouring frames differ in both.
    for (int f = 0; f < 20; ++f) {
      sounds.push_back(zafplay_test::times(346, uint8_t(f % 2 ? 0x3C : 0xC3)));
      payloads.push_back(zafplay_test::literal_payload(zafplay_test::pattern_frame(f)));
    }
    zaftest::write_file(dir_.file("clip.zaf"), zafplay_test::make_zaf5(10400, 346, sounds, payloads));
    // Two frames with a rate of 0 and no sound. This one clip serves both the tests of a missing
    // frame rate and those of missing sound.
    zaftest::write_file(dir_.file("norate.zaf"),
                        zafplay_test::make_zaf3(0, {zafplay_test::pattern_frame(1), zafplay_test::pattern_frame(2)}));
  }
  // Runs in the fixture's own folder, so the bare file names in args and the names given to
  // dir_.file() mean the same files.
  zaftest::RunResult run(const std::vector<std::string>& args) {
    return zaftest::run_program("zafplay", args, dir_.path());
  }
  zaftest::TempDir dir_;
};

TEST_F(ZafplayVideo, WritesEachFormatWithTheSoundItCarries) {
  struct Case {
    const char* name;
    const char* scale;
    int width, height;
    bool sound;
  };
  // The sizes are the 120 x 92 frame times the scale, for example 2 x 120 = 240 by 2 x 92 = 184.
  // The .gif is the one format of the three that cannot carry the clip's sound.
  for (const Case& c : {Case{"clip.mp4", "--scale=2", 240, 184, true}, Case{"clip.webm", "--scale=1", 120, 92, true},
                        Case{"clip.gif", "--scale=4", 480, 368, false}}) {
    const zaftest::RunResult r = run({std::string("--video=") + c.name, c.scale, "clip.zaf"});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    const std::string line = std::string("wrote video: ") + c.name + " (20 frames, " +
                             std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels, ";
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    // Compares two truths: the notice about sound must appear for the .gif and must be absent for
    // the other two.
    EXPECT_EQ(r.err.find("holds no sound") != std::string::npos, !c.sound) << r.err;
    const ReadBack b = read_back(dir_.file(c.name));
    EXPECT_EQ(b.pictures, 20) << c.name;
    EXPECT_EQ(b.width, c.width) << c.name;
    EXPECT_EQ(b.height, c.height) << c.name;
    // A block of 346 bytes is 692 samples of 4 bits, so 20 frames last 20 * 692 / 10400 = 1.33 s.
    // The tolerance of 0.1 s is longer than one frame (0.067 s); a single lost frame is caught by
    // the picture count above instead.
    EXPECT_NEAR(b.duration, 20 * 692 / 10400.0, 0.1) << c.name;
    EXPECT_EQ(b.has_audio, c.sound) << c.name;
  }
}

// A .wav takes the sound alone: the report says so and names no picture; a clip without
// sound has nothing to put in one and is refused before anything is written.
TEST_F(ZafplayVideo, SoundOnlyFormatSaysWhatItWrote) {
  zaftest::RunResult r = run({"--video=x.wav", "clip.zaf"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The newline at the front of the text pins the report to the start of a line, after the
  // summary.
  EXPECT_NE(r.out.find("\nwrote sound only: x.wav (the sound of 20 frames, pcm_s16le; the format holds "
                       "no picture)\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("wrote video"), std::string::npos) << r.out;
  const ReadBack b = read_back(dir_.file("x.wav"));
  EXPECT_EQ(b.pictures, 0);
  EXPECT_TRUE(b.has_audio);

  // --fps is given so that the missing frame rate cannot be the reason for the refusal; only the
  // missing sound is left.
  r = run({"--video=y.wav", "--fps=10", "norate.zaf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zafplay: y.wav: this format holds sound only, and the clip has none; no video written\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("y.wav")));
}

TEST_F(ZafplayVideo, DefaultScaleAndAClipWithoutAFrameRate) {
  zaftest::RunResult r = run({"--video=out.mkv", "clip.zaf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const ReadBack b = read_back(dir_.file("out.mkv"));
  // No --scale was given, so 480 x 368 shows the default to be 4 times the 120 x 92 frame.
  EXPECT_EQ(b.width, 480);
  EXPECT_EQ(b.height, 368);
  EXPECT_TRUE(b.has_audio);

  r = run({"--video=still.mp4", "norate.zaf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zafplay: still.mp4: the clip has no frame rate; give one with --fps\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("still.mp4")));
  r = run({"--video=still.mp4", "--fps=2", "norate.zaf"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Two frames at 2 a second last 1.0 s, which shows that --fps sets the timing of a clip that has
  // none.
  EXPECT_NEAR(read_back(dir_.file("still.mp4")).duration, 1.0, 0.05);

  r = run({"--video=-", "clip.zaf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zafplay: -: a video cannot go to standard output here; name a file\n");

  r = run({"--video=clip.avi", "clip.zaf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zafplay: clip.avi: cannot tell the format from the name; use .mp4, .mkv, .webm, .gif or .wav\n");
}

// A video that cannot be made is refused before the other exports are written and before
// the summary is printed.
TEST_F(ZafplayVideo, RefusedBeforeTheOtherExports) {
  struct Case {
    const char* video;
    const char* clip;
    const char* err;
  };
  for (const Case& c : {Case{"-", "clip.zaf", "a video cannot go to standard output here; name a file"},
                        Case{"clip.avi", "clip.zaf",
                             "cannot tell the format from the name; use .mp4, .mkv, .webm, .gif or .wav"},
                        Case{"still.mp4", "norate.zaf", "the clip has no frame rate; give one with --fps"}}) {
    // The sheet could be made from either clip, so its absence shows that the video was checked
    // before any export began.
    const zaftest::RunResult r = run({"--sheet=sheet.png", std::string("--video=") + c.video, c.clip});
    EXPECT_EQ(r.status, 1) << c.video;
    EXPECT_EQ(r.err, std::string("zafplay: ") + c.video + ": " + c.err + "\n");
    EXPECT_EQ(r.out, "") << c.video;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("sheet.png"))) << c.video;
  }
  // The rate is 15, not 0, so that the lack of frames is what gets reported and not the lack of a
  // rate.
  zaftest::write_file(dir_.file("empty.zaf"), zafplay_test::make_zaf3(15, {}));
  for (const char* video : {"empty.mp4", "empty.gif"}) {
    const zaftest::RunResult r = run({std::string("--video=") + video, "empty.zaf"});
    EXPECT_EQ(r.status, 1) << video;
    EXPECT_EQ(r.err, std::string("zafplay: ") + video + ": the clip has no frames; no video written\n");
    EXPECT_EQ(r.out, "") << video;
    EXPECT_FALSE(std::filesystem::exists(dir_.file(video))) << video;
  }
}

// A write that fails (a name for a full device) is reported as one, status 1.
TEST_F(ZafplayVideo, AFailedWriteIsReported) {
  // On Linux /dev/full can be opened but fails each write. The link gives it a name ending in
  // .mp4, which the program needs to choose the format.
  std::filesystem::create_symlink("/dev/full", dir_.file("full.mp4"));
  const zaftest::RunResult r = run({"--video=full.mp4", "clip.zaf"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zafplay: full.mp4: write error: Input/output error\n");
}

// Refused before anything is written: a capture (its frames are not grey yet) and an output
// that is the clip itself under any name.
TEST_F(ZafplayVideo, RefusesACaptureAndTheClipItself) {
  // komgen makes a real capture of two frames, so the refusal is tested on a valid file and not on
  // a broken one.
  zaftest::RunResult r = zaftest::run_program("komgen", {"-n", "2", "take.kom"}, dir_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  r = run({"--video=take.mp4", "take.kom"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zafplay: take.kom: --video takes a ZAF3, ZAF4 or ZAF5 clip; convert the capture first\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("take.mp4")));

  // Kept to prove after each run that the clip still has the same bytes; opening it for output
  // would have emptied it.
  const Bytes clip = zaftest::read_file(dir_.file("clip.zaf"));
  std::filesystem::create_symlink("clip.zaf", dir_.file("link.mp4"));
  // clip.zaf has an ending that names no video format, yet the message expected is the one about
  // the clip itself, so that check has to come before the choice of format.
  for (const char* output : {"clip.zaf", "link.mp4"}) {
    r = run({std::string("--video=") + output, "clip.zaf"});
    EXPECT_EQ(r.status, 1) << output;
    EXPECT_EQ(r.err, std::string("zafplay: ") + output + ": this output is the clip itself; nothing written\n");
    EXPECT_EQ(zaftest::read_file(dir_.file("clip.zaf")), clip) << output;
  }
}

}  // namespace
