// The exact bytes of the chain's outputs, pinned by their SHA-256 digests: komgen's sample
// capture through each converter at a few options, and through zafmake's routes, so that a
// change of any byte in any step shows at once, with the step that made it.
//
// When a change alters bytes on purpose, update the digests it alters here (a failing row
// prints the new one), and say in the commit message which rows changed and why.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sha256.h"

using zaftest::Bytes;

namespace {

struct Row {
  const char* command;  // a built program and its arguments, split at the blanks
  const char* output;   // the file the row pins
  const char* digest;
};

// In order, in one folder: a row reads what the rows before it wrote.
const Row kChain[] = {
    // komgen's sample: 60 frames, 520-byte blocks, 15600 Hz.
    {"komgen", "sample.kom",
     "b7bff55514f431be3d057c661bb78016ed5609c5b0f324ec2c2f6d51c6d27f29"},
    {"kom2zaf sample.kom", "sample.ZAF",
     "87662c76aa48b5cf7994d3e1f646c57457266ca0903dcb333b42526d9aaf46d5"},
    {"zafcv sample plain", "plain.ZAF",
     "a0e23c56308d3c8ec0856fc64ac6e32738ad79c7a5e9c3bc2f406eead2c1e2fc"},
    {"zafcv -M1 -L2 sample flicker", "flicker.ZAF",
     "0f1c233b81b7497d11ad537009e6b924fbdebabfe26aa2a2a4cf08a0b9acf1e7"},
    {"zafcv -M2 sample clip4", "clip4.ZAF",
     "b19bb81d6f01a2fded1c9526428e3a3b61566bb5625d897008f22acbd6175e29"},
    {"pcmlift sample.kom", "sample.PCM",
     "c5b20116d0498149ce7e32dd039b285e4769c8433750c1225e7b61753b98fd9e"},
    {"adpdec -I15.6 -F10.4 sample.PCM sample.raw", "sample.raw",
     "cd7536c157359901e7d41eb088d5ca4f3a0ae45372a35728fd32357f4473559c"},
    {"adpdec -V2.5 -C sample.PCM loud.raw", "loud.raw",
     "0692f8491e5f25fb0a65218001d72f919a3d8e455e7bf161ed0fb8a1b9e8c3c1"},
    {"adpthin sample.PCM thin.raw", "thin.raw",
     "3a3873298c2eaf1c9c0e0fcfa425816f63e98f840a516d27b4f00d9ec1df8f6c"},
    {"adpthin-plain sample.PCM whole.raw", "whole.raw",
     "9279935f84f4c328fc6ff2686780d992ccd44d1e0bb45051314831190913a00d"},
    {"zafpls clip4.ZAF sample.raw final", "final.ZAF",
     "48a5a579e72f1110cec6a41344d5373158fa23fe646cb00e22bd6261b0ee2048"},
    {"zafpls-15600 clip4.ZAF whole.raw final15600", "final15600.ZAF",
     "b6e95042fb64b381bcfe0488f40dcb1e0f16a6350f07a20b347c45b45c368c9d"},
    // zafmake's routes; the first is the chain above, by one command.
    {"zafmake -q -o made.ZAF --filter average sample.kom", "made.ZAF",
     "48a5a579e72f1110cec6a41344d5373158fa23fe646cb00e22bd6261b0ee2048"},
    {"zafmake -q --rate 15600 -o made15600.ZAF sample.kom", "made15600.ZAF",
     "f615231cd853f497dd053911cbf4b7d71d6b2826bc1fbf4895c6a1fa36272c53"},
    {"zafmake -q --thin -o madethin.ZAF sample.kom", "madethin.ZAF",
     "8c796543bc14fd5340219feb155e6e50ad42f74331d7f4f25adf1957129e882f"},
    // A 10400 Hz capture: kom2zaf's levels and weights, and the sound raised to 15600 Hz.
    {"komgen -n 20 -r 3 -o low.kom", "low.kom",
     "b64857b58ce8900355a65efa9abf9753197672354494ce882747a6a5686ac428"},
    {"kom2zaf -k0 -w0 -g20 -r12 -b4 low.kom", "low.ZAF",
     "c0e44be2ff4302a4f858b171f8c4e79c22d35eb33721e2573cb1e5b136d2d530"},
    {"zafmake -q --rate 15600 -o low15600.ZAF low.kom", "low15600.ZAF",
     "bddc0720f95bbd34084eca52004bc55087378de0ba69bee39a0d7ee2f6e715a9"},
};

// Media input, pinned only where the capture cannot depend on the FFmpeg build or the
// processor. The test makes the source itself and checks that it decodes back to the very
// bytes it wrote (FFV1 and PCM are lossless). Its pictures are 96 x 92 grey in full range
// with 5:4 pixels, which fill the frame as they are: kommake's scaler has the same size,
// format and range on both sides and copies the luma unchanged. Its sound is 16-bit mono
// at the capture's 15600 Hz, which the resampler passes through unchanged, and with
// --no-normalise the sound's path is whole numbers only. --duration fixes the frame count
// (12), and --fps 15 on the 12 fps source keeps each picture's time (whole milliseconds in
// MKV) off the frames' due times.
// scaled.mkv holds the same kind of pictures at twice the size (192 x 184, pixels as wide),
// which the capture core's own luma scaler, in whole numbers, shrinks to the frame.
// Left out: lossy codecs, sound that must be resampled, and zafmake's media route (its
// loudness normalisation and clip-rate sound search): their bytes rest on the libraries'
// optimised code or on floating-point sums.
const Row kMedia[] = {
    {"kommake --fps=15 --duration=0.8 --no-normalise source.mkv source.kom", "source.kom",
     "7ddfedbc97cfb5a34c43a30af4092d5f10625f7cdbf84066c8d4464cce96c1b9"},
    {"kommake --fps=15 --duration=0.8 --no-normalise scaled.mkv scaled.kom", "scaled.kom",
     "ae0d095dfc04256f767836a66fd35a3f6645aeedfe1668405377886c50c69150"},
};

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

void expect_rows(const Row* rows, size_t count, const zaftest::TempDir& dir) {
  for (size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    std::vector<std::string> args = words(row.command);
    const std::string program = args.front();
    args.erase(args.begin());
    const zaftest::RunResult r = zaftest::run_program(program, args, dir.path());
    ASSERT_EQ(r.status, 0) << row.command << ":\n" << r.out << r.err;
    const Bytes bytes = zaftest::read_file(dir.file(row.output));
    ASSERT_FALSE(bytes.empty()) << row.command << ": no " << row.output;
    EXPECT_EQ(zaftest::sha256_hex(bytes), row.digest) << row.command << " -> " << row.output;
  }
}

TEST(ReferenceDigests, ChainOnKomgenSample) {
  const zaftest::TempDir dir;
  expect_rows(kChain, std::size(kChain), dir);
}

// As the ffmpeg command below writes them.
constexpr int kW = 96, kH = 92, kPictures = 10, kPictureRate = 12, kSoundRate = 15600;

// Grey ramps crossed by a pattern that moves from picture to picture: every grey, and
// edges between them; scale times the frame's size.
Bytes source_pictures(int scale = 1) {
  Bytes out;
  for (int k = 0; k < kPictures; ++k)
    for (int y = 0; y < kH * scale; ++y)
      for (int x = 0; x < kW * scale; ++x)
        out.push_back(uint8_t((x * 5 + y * 3 + k * 23) ^ (x * y >> 3)));
  return out;
}

// A saw tooth, little-endian 16-bit, as long as the pictures.
Bytes source_sound() {
  Bytes out;
  for (int i = 0; i < kSoundRate * kPictures / kPictureRate; ++i) {
    const int16_t s = int16_t((i * 97) % 400 * 80 - 16000);
    out.push_back(uint8_t(s));
    out.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return out;
}

zaftest::ChildResult run_tool(const std::string& path, const std::string& command,
                              const zaftest::TempDir& dir) {
  zaftest::ChildSetup setup;
  setup.path = path;
  setup.args = words(command);
  setup.cwd = dir.path();
  return zaftest::run_child(setup, dir.path());
}

TEST(ReferenceDigests, KommakeOnLosslessGreyVideo) {
  const std::string ffmpeg = zaftest::find_program("ffmpeg");
  const std::string ffprobe = zaftest::find_program("ffprobe");
  if (ffmpeg.empty() || ffprobe.empty()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
  if (!zaftest::file_exists(zaftest::bin_dir() + "/kommake"))
    GTEST_SKIP() << "kommake is not built";

  const zaftest::TempDir dir;
  const Bytes pictures = source_pictures(), sound = source_sound();
  zaftest::write_file(dir.file("pictures.gray"), pictures);
  zaftest::write_file(dir.file("sound.s16"), sound);
  zaftest::ChildResult r = run_tool(
      ffmpeg,
      "-v error -f rawvideo -pix_fmt gray -s 96x92 -r 12 -color_range pc -i pictures.gray "
      "-f s16le -ar 15600 -ac 1 -i sound.s16 -map 0:v -map 1:a -c:v ffv1 -aspect 120:92 "
      "-color_range pc -c:a pcm_s16le source.mkv",
      dir);
  ASSERT_EQ(r.status, 0) << r.err;

  // The source as kMedia's comment describes it, decoding to what was written.
  r = run_tool(ffprobe,
               "-v error -select_streams v -of default=nw=1 -show_entries "
               "stream=width,height,sample_aspect_ratio,pix_fmt,color_range source.mkv",
               dir);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"width=96\n", "height=92\n", "sample_aspect_ratio=5:4\n",
                           "pix_fmt=gray\n", "color_range=pc\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in:\n" << r.out;
  r = run_tool(ffmpeg,
               "-v error -i source.mkv -f rawvideo -pix_fmt gray back.gray -f s16le back.s16", dir);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(zaftest::read_file(dir.file("back.gray")) == pictures) << "the pictures changed";
  ASSERT_TRUE(zaftest::read_file(dir.file("back.s16")) == sound) << "the sound changed";

  const Bytes large = source_pictures(2);
  zaftest::write_file(dir.file("large.gray"), large);
  r = run_tool(ffmpeg,
               "-v error -f rawvideo -pix_fmt gray -s 192x184 -r 12 -color_range pc -i large.gray "
               "-f s16le -ar 15600 -ac 1 -i sound.s16 -map 0:v -map 1:a -c:v ffv1 -aspect 240:184 "
               "-color_range pc -c:a pcm_s16le scaled.mkv",
               dir);
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_tool(ffmpeg, "-v error -i scaled.mkv -f rawvideo -pix_fmt gray large-back.gray", dir);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(zaftest::read_file(dir.file("large-back.gray")) == large) << "the larger pictures changed";

  expect_rows(kMedia, std::size(kMedia), dir);
}

}  // namespace
