// The built kommake on synthetic media made at test time, and the chain's programs on the
// captures it writes: the header and sizes, frame timing, the tone after pcmlift and
// adpdec, the grey frames after kom2zaf, sound-less and picture-less sources, broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "formats/kom.h"
#include "formats/zaf.h"
#include "kom2zaf/grey_scale.h"
#include "capture/grey_picture.h"
#include "media/media_reader.h"
#include "media/picture_scaler.h"
#include "media/tests/damaged_media.h"
#include "media/tests/synthetic_media.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using zaftest::Bytes;
using zaftest::read_file;
using zaftest::run_program;

constexpr int kW = zaf::kFrameWidth, kH = zaf::kFrameHeight;

// Media files shared by the tests of this file, made once.
class Kommake : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    media_ = new zaftest::TempDir;
    synthetic::MediaSettings s;
    s.seconds = 2;
    make("clip.mp4", s);
    make("clip.mkv", s);
    make("clip.webm", s);
    make("clip.avi", s);
    make("clip.ogg", s);
    s.seconds = 1;
    make("clip.gif", s);
    synthetic::MediaSettings quiet = s;
    quiet.sample_rate = 0;
    make("quiet.mp4", quiet);
    synthetic::MediaSettings wide = quiet;
    wide.width = 320;
    wide.height = 180;
    make("wide.mp4", wide);
    synthetic::MediaSettings sound = s;
    sound.video = false;
    make("sound.wav", sound);
  }
  static void TearDownTestSuite() {
    delete media_;
    media_ = nullptr;
  }
  static void make(const std::string& name, const synthetic::MediaSettings& s) {
    std::string error;
    ASSERT_TRUE(synthetic::write_media(media_->file(name), s, error)) << error;
  }
  static std::string source(const std::string& name) { return media_->file(name); }

  zaftest::RunResult run(const std::string& program, std::vector<std::string> args) {
    return run_program(program, args, dir_.path());
  }
  // kommake, then kom2zaf: the grey frames of the capture.
  std::vector<Bytes> grey_frames(const std::string& kom) {
    const zaftest::RunResult r = run("kom2zaf", {kom});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string zaf = kom.substr(0, kom.rfind('.')) + ".ZAF";
    const Bytes b = read_file(dir_.file(zaf));
    std::vector<Bytes> frames;
    for (size_t at = zaf::kZafHeaderBytes; at + zaf::kGreyFrameBytes <= b.size(); at += zaf::kGreyFrameBytes)
      frames.emplace_back(b.begin() + long(at), b.begin() + long(at + zaf::kGreyFrameBytes));
    return frames;
  }
  std::vector<std::string> files_here() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(e.path().filename().string());
    return names;
  }

  static zaftest::TempDir* media_;
  zaftest::TempDir dir_;
};

zaftest::TempDir* Kommake::media_ = nullptr;

int grey_at(const Bytes& frame, int x, int y) {
  return (frame[size_t(y * zaf::kGreyRowBytes + x / 4)] >> (6 - 2 * (x % 4))) & 3;
}

// The frame number written in the picture's top strip, read back from a grey frame.
int frame_number(const Bytes& frame) {
  int n = 0;
  for (int cell = 0; cell < synthetic::kNumberCells; ++cell) {
    const int x = (2 * cell + 1) * kW / (2 * synthetic::kNumberCells);
    n = 2 * n + (grey_at(frame, x, 10) >= 2 ? 1 : 0);
  }
  return n;
}

zaf::KomHeader kom_header(const std::string& path) {
  zaf::KomHeader h;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  EXPECT_TRUE(f != nullptr) << path;
  if (f) {
    EXPECT_EQ(zaf::read_kom_header(f.get(), h), zaf::KomStatus::ok);
  }
  return h;
}

TEST_F(Kommake, HeaderAndSizesFromEachContainer) {
  struct Case {
    const char* media;
    int frames;  // 25 frames a second over the source's length
  };
  for (const Case& c : {Case{"clip.mp4", 50}, Case{"clip.mkv", 50}, Case{"clip.webm", 50}, Case{"clip.gif", 25}}) {
    const zaftest::RunResult r = run("kommake", {source(c.media), "out.kom"});
    ASSERT_EQ(r.status, 0) << c.media << ": " << r.err;
    EXPECT_EQ(r.out, "out.kom: " + std::to_string(c.frames) +
                         " frames at 25 frames per second, 312 sound bytes per frame at 15600 Hz" +
                         (std::string(c.media) == "clip.gif" ? " (no sound in the source: silence)" : "") + "\n");
    const zaf::KomHeader h = kom_header(dir_.file("out.kom"));
    EXPECT_EQ(h.frame_count, c.frames) << c.media;
    EXPECT_EQ(h.block_size, 312) << c.media;
    EXPECT_EQ(h.rate_code, 4) << c.media;
    const Bytes b = read_file(dir_.file("out.kom"));
    const size_t header = 4 + 26 + 7;  // "KOM3", the free text, mark, fields and reserved byte
    EXPECT_EQ(b.size(), header + size_t(c.frames) * (zaf::kKomFrameBytes + 312)) << c.media;
    // Every frame's last pixel is colour 0x80, which a sound reader one byte early skips.
    for (int f = 0; f < c.frames; ++f)
      EXPECT_EQ(b[header + size_t(f + 1) * zaf::kKomFrameBytes - 1], 0x80) << c.media << " frame " << f;
  }
}

TEST_F(Kommake, FramesArePickedByPresentationTime) {
  // 25 frames a second taken at 10 and at 30: frame i shows the latest source frame due
  // by i / fps, so the capture lasts as long as the source.
  for (int fps : {10, 30}) {
    const zaftest::RunResult r = run("kommake", {"--fps=" + std::to_string(fps), source("clip.mp4"), "t.kom"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Bytes> frames = grey_frames("t.kom");
    ASSERT_EQ(frames.size(), size_t(2 * fps));
    for (size_t i = 0; i < frames.size(); ++i)
      EXPECT_EQ(frame_number(frames[i]), int(std::floor(double(i) * 25 / fps + 1e-6))) << fps << " fps, frame " << i;
  }
}

TEST_F(Kommake, StartAndDurationTakeAPart) {
  const zaftest::RunResult r = run("kommake", {"--start=0.4", "--duration=0.6", source("clip.mkv"), "p.kom"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Bytes> frames = grey_frames("p.kom");
  ASSERT_EQ(frames.size(), 15u);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frame_number(frames[i]), int(10 + i)) << i;
  // The same span in the other forms of a time.
  for (const auto& [start, duration] : {std::pair{"0:00.4", "0.6s"}, std::pair{"0.4s", "00:00:00.6"}}) {
    ASSERT_EQ(run("kommake", {"--start", start, "--duration", duration, source("clip.mkv"), "q.kom"}).status, 0)
        << start;
    EXPECT_EQ(read_file(dir_.file("q.kom")), read_file(dir_.file("p.kom"))) << start;
  }

  const zaftest::RunResult late = run("kommake", {"--start=5", source("clip.mkv"), "late.kom"});
  EXPECT_EQ(late.status, 1);
  const std::string said = "kommake: " + source("clip.mkv") + ": --start is at or past its end (it lasts ";
  EXPECT_EQ(late.err.rfind(said, 0), 0u) << late.err;
  EXPECT_TRUE(std::regex_match(late.err.substr(std::min(said.size(), late.err.size())),
                               std::regex("[0-9]+\\.[0-9]{2} s\\)\n")))
      << late.err;

  // Exactly at the length the file states is at its end: nothing is left to capture.
  media::MediaReader reader;
  std::string error;
  ASSERT_TRUE(reader.open(source("clip.mkv"), error)) << error;
  char at_end[32];
  std::snprintf(at_end, sizeof at_end, "%.6f", reader.info().duration);
  const zaftest::RunResult end = run("kommake", {std::string("--start=") + at_end, source("clip.mkv"), "end.kom"});
  EXPECT_EQ(end.status, 1) << at_end << ": " << end.out;
  EXPECT_EQ(end.err.rfind(said, 0), 0u) << end.err;
  EXPECT_FALSE(std::filesystem::exists(dir_.file("end.kom")));
}

// A piece named by frames of the capture's grid (or by times on it) is seeked to: only
// about its own pictures are decoded, and it holds exactly those frames of the whole capture.
TEST_F(Kommake, APieceOfALongFileIsSeekedToAndDecodedAlone) {
  // Small pictures with sound, at fps for seconds.
  const auto small = [](int fps, double seconds) {
    synthetic::MediaSettings s;
    s.width = 64;
    s.height = 48;
    s.frame_rate = {fps, 1};
    s.seconds = seconds;
    s.sample_rate = 8000;
    return s;
  };
  make("long.mp4", small(10, 60));
  // The nearest grey: a dither that follows the frame before starts a piece afresh.
  const zaftest::RunResult whole = run("kommake", {"-v", "--fps=10", "--no-dither", source("long.mp4"), "whole.kom"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_NE(whole.out.find(": 600 source pictures decoded; the capture starts 0.000 s in\n"),
            std::string::npos) << whole.out;

  // Frames 300 to 329: from 29.95 s, the first frame due at or after it, to the last frame
  // that starts before 33 s; or 30 frames from there, or 3.05 s from 29.95 s.
  const std::vector<std::string> pieces[] = {
      {"--first-frame", "300", "--last-frame", "329"},
      {"--first-frame", "29.95s", "--last-frame", "33s"},
      {"--first-frame", "0:29.95", "--last-frame", "0:00:33"},
      {"--first-frame", "300", "--frames", "30"},
      {"--first-frame", "29.95s", "--frames", "30"},
      {"--first-frame", "0:29.95", "--duration", "3.05"},
      {"--first-frame", "300", "--duration", "0:03"},  // from frame 300's time, 30 s
  };
  for (const std::vector<std::string>& piece : pieces) {
    SCOPED_TRACE(piece[1] + " " + piece[2] + " " + piece[3]);
    std::vector<std::string> args = {"-v", "--fps=10", "--no-dither"};
    args.insert(args.end(), piece.begin(), piece.end());
    args.insert(args.end(), {source("long.mp4"), "piece.kom"});
    const zaftest::RunResult r = run("kommake", args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    const std::regex said(": ([0-9]+) source pictures decoded; the capture starts 30.000 s in\n");
    ASSERT_TRUE(std::regex_search(r.out, m, said)) << r.out;
    const int decoded = std::stoi(m[1]);
    EXPECT_GE(decoded, 30);
    EXPECT_LE(decoded, 600 / 4) << "decoding starts at the key frame before the piece, not the file's start";
    EXPECT_EQ(kom_header(dir_.file("piece.kom")).frame_count, 30);
    const std::vector<Bytes> all = grey_frames("whole.kom"), piece = grey_frames("piece.kom");
    ASSERT_EQ(piece.size(), 30u);
    for (size_t i = 0; i < piece.size(); ++i) {
      EXPECT_EQ(frame_number(piece[i]), int(300 + i) % 256) << i;
      EXPECT_EQ(piece[i], all[300 + i]) << i;
    }
  }

  // Made for a clip, the grid is the capture's exact timing (23 frames a second for a 24 fps
  // source and a 10400 Hz clip), not the plain plan's 24.
  make("film.mp4", small(24, 10));
  const zaftest::RunResult clip_whole = run("kommake", {"--clip-rate=10400", "--no-dither", source("film.mp4"), "whole.kom"});
  ASSERT_EQ(clip_whole.status, 0) << clip_whole.err;
  // More than 0.5 % from the source's rate: a note, naming the clip rate that keeps it.
  EXPECT_EQ(clip_whole.err, "kommake: note: " + source("film.mp4") +
                                ": 24 fps made at 23.01 fps for a 10400 Hz clip; --clip-rate 15600 keeps 24\n");
  const zaftest::RunResult clip_piece = run(
      "kommake", {"--clip-rate=10400", "--no-dither", "--first-frame=150", "--last-frame=169", source("film.mp4"), "piece.kom"});
  ASSERT_EQ(clip_piece.status, 0) << clip_piece.err;
  const std::vector<Bytes> clip_all = grey_frames("whole.kom"), clip_frames = grey_frames("piece.kom");
  ASSERT_EQ(clip_frames.size(), 20u);
  for (size_t i = 0; i < clip_frames.size(); ++i) EXPECT_EQ(clip_frames[i], clip_all[150 + i]) << i;

  const zaftest::RunResult past = run("kommake", {"--first-frame=600", source("long.mp4"), "x.kom"});
  EXPECT_EQ(past.status, 1);
  EXPECT_EQ(past.err, "kommake: " + source("long.mp4") + ": the piece starts past the last frame (599)\n");
  // The first frame due at or after 0.55 s is due at 0.6 s, past the end.
  const zaftest::RunResult empty =
      run("kommake", {"--first-frame=0.55s", "--last-frame=0.58s", source("long.mp4"), "x.kom"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "kommake: " + source("long.mp4") + ": the piece from 0.55 s to 0.58 s holds no frame\n");
}

// The decoded sound: samples centred on 0.
std::vector<double> decoded_sound(const Bytes& pcm) {
  std::vector<double> v;
  for (uint8_t b : pcm) v.push_back(double(b) - 128);
  return v;
}

struct ToneFit {
  double frequency = 0, amplitude = 0, snr_db = 0;
};

// Frequency from the rising zero crossings; amplitude and SNR from the least-squares sine
// at that frequency (with its offset) against what is left over.
ToneFit fit_tone(const std::vector<double>& s, int rate) {
  ToneFit fit;
  int first = -1, last = -1, crossings = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (first < 0) first = int(i);
      last = int(i);
      ++crossings;
    }
  if (crossings < 2) return fit;
  fit.frequency = double(crossings - 1) * rate / (last - first);
  double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0, mean = 0;
  for (double v : s) mean += v;
  mean /= double(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double w = 2 * std::numbers::pi * fit.frequency * double(i) / rate;
    const double c = std::cos(w), sn = std::sin(w), y = s[i] - mean;
    cc += c * c, ss += sn * sn, cs += c * sn, yc += y * c, ys += y * sn;
  }
  const double det = cc * ss - cs * cs;
  const double a = (yc * ss - ys * cs) / det, b = (ys * cc - yc * cs) / det;
  fit.amplitude = std::hypot(a, b);
  double signal = 0, noise = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double w = 2 * std::numbers::pi * fit.frequency * double(i) / rate;
    const double model = a * std::cos(w) + b * std::sin(w);
    signal += model * model;
    noise += (s[i] - mean - model) * (s[i] - mean - model);
  }
  fit.snr_db = 10 * std::log10(signal / noise);
  return fit;
}

TEST_F(Kommake, ToneComesBackThroughTheSoundTools) {
  // A 440 Hz tone at half of full scale: the 8-bit sound holds it at 64 either side.
  struct Case {
    int rate;
    const char* khz;
    double min_snr_db;
  };
  // Measured: 30.8, 25.3 and 21.7 dB. At 15600 Hz the bound is what the sample capture's
  // melody reaches (29.6 dB); at the lower rates, the bounds its test keeps.
  for (const Case& c : {Case{15600, "15.6", 29.6}, Case{10400, "10.4", 24}, Case{7800, "7.8", 21}}) {
    const zaftest::RunResult r = run("kommake", {"--rate=" + std::to_string(c.rate), source("clip.mp4"), "s.kom"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run("pcmlift", {"s.kom"}).status, 0);
    const zaftest::RunResult d =
        run("adpdec", {std::string("-I") + c.khz, std::string("-F") + c.khz, "s.PCM", "s.raw"});
    ASSERT_EQ(d.status, 0) << d.out;
    const std::vector<double> all = decoded_sound(read_file(dir_.file("s.raw")));
    ASSERT_NEAR(double(all.size()), 2.0 * c.rate, 2.0 * c.rate * 0.01) << c.rate;
    // The middle of the clip, away from the encoders' start and end.
    const std::vector<double> middle(all.begin() + c.rate / 5, all.end() - c.rate / 5);
    const ToneFit fit = fit_tone(middle, c.rate);
    EXPECT_NEAR(fit.frequency, 440, 1) << c.rate;
    EXPECT_NEAR(fit.amplitude, 0.5 * 32767 / 256, 4) << c.rate;
    EXPECT_GE(fit.snr_db, c.min_snr_db) << c.rate;
  }
}

// The grey frames kom2zaf makes of kommake's capture against the source's pictures put
// through the same scaling: for each, the number of pixels whose grey differs from want's.
// With weights, want's luma is the RGB weighed by them before it is scaled.
template <typename Want>
void compare_with_source(const std::string& media, const std::vector<Bytes>& frames, Want want,
                         long& differing, long& worst, const zaf::capture::LumaWeights* weights = nullptr) {
  media::MediaReader reader;
  media::PictureScaler scaler;
  std::string error;
  ASSERT_TRUE(reader.open(media, error)) << error;
  std::array<uint8_t, zaf::capture::kFrameRgbaBytes> rgba{};
  std::array<uint8_t, zaf::capture::kFramePixels> luma{};
  size_t n = 0;
  differing = worst = 0;
  const bool decoded = reader.decode(
      0, 0,
      [&](const AVFrame& picture, double) {
        EXPECT_TRUE(scaler.scale(picture, 1.0, zaf::capture::FitMode::fit, rgba, error)) << error;
        if (weights == nullptr) {
          EXPECT_TRUE(scaler.scale_luma(picture, 1.0, zaf::capture::FitMode::fit, luma, error)) << error;
        } else {
          zaf::capture::SourceGeometry g;
          EXPECT_TRUE(zaf::capture::source_geometry(picture.width, picture.height, {}, g, error)) << error;
          EXPECT_TRUE(scaler.scale_weighed(picture, g, zaf::capture::weights_of(*weights), luma, error)) << error;
        }
        long here = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const size_t i = size_t(y * kW + x);
            here += grey_at(frames[n], x, y) != want(&rgba[i * 4], luma[i]);
          }
        differing += here;
        worst = std::max(worst, here);
        return ++n < frames.size();
      },
      nullptr, error);
  ASSERT_TRUE(decoded) << error;
  ASSERT_EQ(n, frames.size());
}

TEST_F(Kommake, FourGreyFramesAreTheLumaRoundedToTheNearestGrey) {
  // At 25 frames a second capture frame i is source frame i. With --no-dither, kom2zaf, with
  // its own defaults, gives every pixel of every frame the grey of the source's luma after
  // the levels: the file's luma, or its RGB weighted as --weights says, then scaled.
  struct Case {
    std::vector<std::string> options;
    zaf::capture::LumaLevels levels;
    zaf::capture::LumaWeights weights;
    zaf::capture::LumaTone tone;
  };
  const Case cases[] = {
      {{}, {0, 0}, {}, {}},
      {{"--black=3", "--white=5"}, {3, 5}, {}, {}},
      {{"--weights=0,16,0", "--black", "1"}, {1, 0}, {0, 16, 0}, {}},  // the red alone
      // The tone before the levels (the picture fills the frame: no black around it).
      {{"--gamma=2", "--contrast=1.5", "--brightness=-0.1", "--white=2"}, {0, 2}, {}, {2, -0.1, 1.5}},
      {{"--gamma=0.6", "--weights=1,1,1"}, {0, 0}, {1, 1, 1}, {0.6, 0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--no-dither", source("clip.mkv"), "g.kom"});
    ASSERT_EQ(run("kommake", args).status, 0);
    const std::vector<Bytes> frames = grey_frames("g.kom");
    ASSERT_EQ(frames.size(), 50u);
    const zaf::capture::PositionTable positions = zaf::capture::make_position_table(c.levels, c.tone);
    const bool weighed = c.weights.green + c.weights.red + c.weights.blue > 0;
    long differing = 0, worst = 0;
    compare_with_source(source("clip.mkv"), frames, [&](const uint8_t*, uint8_t luma) {
      return int(zaf::capture::nearest_grey(positions[luma]));
    }, differing, worst, weighed ? &c.weights : nullptr);
    EXPECT_EQ(differing, 0) << c.options.size();
  }
}

TEST_F(Kommake, StableDitherHoldsStillWhereTheSourceDoes) {
  // The grey steps and the frame number's cells hold still in the synthetic clip, the disc
  // moves over a gradient: the dither keeps every still pixel's grey from frame to frame.
  ASSERT_EQ(run("kommake", {"--dither", source("clip.mkv"), "d.kom"}).status, 0);
  const std::vector<Bytes> frames = grey_frames("d.kom");
  ASSERT_EQ(frames.size(), 50u);
  long still_changed = 0;
  for (size_t n = 1; n < frames.size(); ++n)
    for (int y = 3 * kH / 4 + 2; y < kH; ++y)  // the grey steps
      for (int x = 0; x < kW; ++x) still_changed += grey_at(frames[n], x, y) != grey_at(frames[n - 1], x, y);
  EXPECT_EQ(still_changed, 0);
  // Between the steps of plain greys it dithers: the gradient's middle holds more than one grey.
  int greys_seen[4] = {};
  for (int x = 0; x < kW; ++x) ++greys_seen[grey_at(frames[0], x, kH / 2 - 20)];
  EXPECT_GT(std::count_if(std::begin(greys_seen), std::end(greys_seen), [](int n) { return n > 0; }), 1);
}

TEST_F(Kommake, GreyFramesLookLikeTheSourceReducedDirectly) {
  // The 256-colour capture. At 25 frames a second capture frame i is source frame i. The
  // reference takes each source picture through the same scaling and then straight to four
  // greys, with no palette between.
  ASSERT_EQ(run("kommake", {"--colour", source("clip.mkv"), "g.kom"}).status, 0);
  const std::vector<Bytes> frames = grey_frames("g.kom");
  ASSERT_EQ(frames.size(), 50u);
  const size_t n = frames.size();
  const kom2zaf::GreyScale scale;
  const auto four_bits = [](uint8_t v) { return uint8_t(std::lround(v * 15 / 255.0)); };
  long differing = 0, worst = 0;
  compare_with_source(source("clip.mkv"), frames, [&](const uint8_t* p, uint8_t) {
    return int(kom2zaf::grey_of(four_bits(p[1]), four_bits(p[0]), four_bits(p[2]), scale));
  }, differing, worst);
  const double share = double(differing) / double(n * kW * kH);
  // Measured: 0.03% on average, 17 pixels at worst; they differ only where a colour lies
  // on a grey level's edge and its 4-bit palette entry falls to the other side.
  EXPECT_LT(share, 0.005);
  EXPECT_LT(worst, kW * kH / 100);
}

TEST_F(Kommake, WidePicturesFitWithBarsOrFillTheFrame) {
  // 16:9 on the 120:92 frame: fit leaves black bars above and below (rows 0-11 and 80-91);
  // fill crops 17 columns at each side and reaches the grey steps on the bottom row.
  for (const char* mode : {"--fit", "--dither", "--fill"}) {
    const zaftest::RunResult r = run("kommake", {mode, source("wide.mp4"), "w.kom"});
    ASSERT_EQ(r.status, 0) << mode << ": " << r.err;
    const std::vector<Bytes> frames = grey_frames("w.kom");
    ASSERT_EQ(frames.size(), 25u);
    const Bytes& f = frames[0];
    int bar_pixels = 0;
    for (int x = 0; x < kW; ++x) bar_pixels += (grey_at(f, x, 5) == 0) + (grey_at(f, x, 91) == 0);
    if (std::string(mode) == "--fill") {
      EXPECT_EQ(grey_at(f, 5, 91), 0);
      EXPECT_EQ(grey_at(f, 90, 91), 3);
    } else {
      EXPECT_EQ(bar_pixels, 2 * kW) << mode;
    }
  }
}

// The tone's neutral values are no tone at all: the capture of no options, byte for byte,
// with the dither and with weights too.
TEST_F(Kommake, NeutralToneGivesTheSameBytes) {
  const std::vector<std::string> neutral = {"--gamma=1", "--brightness=0", "--contrast=1"};
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--dither"}, {"--weights=3,2,1", "--black=2"}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {source("wide.mp4"), "plain.kom"});
    ASSERT_EQ(run("kommake", args).status, 0);
    args = options;
    args.insert(args.end(), neutral.begin(), neutral.end());
    args.insert(args.end(), {source("wide.mp4"), "neutral.kom"});
    ASSERT_EQ(run("kommake", args).status, 0);
    EXPECT_EQ(read_file(dir_.file("neutral.kom")), read_file(dir_.file("plain.kom"))) << options.size();
  }
}

// A tone that lifts black lifts the picture's blacks, never the bars a fit puts around it,
// plain or dithered.
TEST_F(Kommake, ToneLeavesTheBarsBlack) {
  for (const char* mode : {"--fit", "--dither"}) {
    ASSERT_EQ(run("kommake", {mode, source("wide.mp4"), "plain.kom"}).status, 0);
    ASSERT_EQ(run("kommake", {mode, "--brightness=0.3", "--contrast=0.8", source("wide.mp4"), "lit.kom"}).status, 0);
    const Bytes plain = grey_frames("plain.kom")[0], lit = grey_frames("lit.kom")[0];
    int bars = 0, lighter = 0, darker = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (y < 12 || y >= 80) {  // the bars of a 16:9 picture
          bars += grey_at(lit, x, y) != 0;
          continue;
        }
        lighter += grey_at(lit, x, y) > grey_at(plain, x, y);
        darker += grey_at(lit, x, y) < grey_at(plain, x, y);
      }
    EXPECT_EQ(bars, 0) << mode;
    EXPECT_GT(lighter, kW * 68 / 4) << mode;
    EXPECT_LT(darker, lighter / 10) << mode;
  }
}

TEST_F(Kommake, SourceWithoutSoundGetsSilence) {
  const zaftest::RunResult r = run("kommake", {source("quiet.mp4")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "quiet.kom: 25 frames at 25 frames per second, 312 sound bytes per frame at 15600 Hz"
                   " (no sound in the source: silence)\n");
  ASSERT_EQ(run("pcmlift", {"quiet.kom"}).status, 0);
  ASSERT_EQ(run("adpdec", {"quiet.PCM", "quiet.raw"}).status, 0);
  const Bytes pcm = read_file(dir_.file("quiet.raw"));
  ASSERT_EQ(pcm.size(), 25u * 312 * 2);
  for (size_t i = 0; i < pcm.size(); ++i) ASSERT_NEAR(pcm[i], 128, 1) << i;
}

TEST_F(Kommake, BrokenAndPictureLessSourcesAreRefused) {
  // Files that cannot be read leave nothing behind: no capture, no temporary file.
  const Bytes whole = read_file(source("clip.mkv"));
  zaftest::write_file(dir_.file("cut.mkv"), Bytes(whole.begin(), whole.begin() + long(whole.size() * 6 / 10)));
  const Bytes mp4 = read_file(source("clip.mp4"));
  zaftest::write_file(dir_.file("cut.mp4"), Bytes(mp4.begin(), mp4.begin() + long(mp4.size() / 2)));
  Bytes junk(4000);
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = uint8_t(i * 131 + i / 7);
  zaftest::write_file(dir_.file("junk.webm"), junk);
  std::filesystem::copy_file(source("sound.wav"), dir_.file("sound.wav"));
  struct Case {
    const char* media;
    const char* err;
  };
  const Case cases[] = {
      {"cut.mkv", "kommake: cut.mkv: cannot read: File ended prematurely\n"},
      {"cut.mp4", "kommake: cut.mp4: cannot open: Invalid data found when processing input\n"},
      {"junk.webm", "kommake: junk.webm: cannot open: Invalid data found when processing input\n"},
      {"missing.mp4", "kommake: missing.mp4: cannot open: No such file or directory\n"},
      {"sound.wav", "kommake: sound.wav: holds sound but no picture; a capture needs a picture\n"},
  };
  const std::vector<std::string> before = files_here();
  for (const Case& c : cases) {
    const zaftest::RunResult r = run("kommake", {c.media, "out.kom"});
    EXPECT_EQ(r.status, 1) << c.media;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(files_here(), before) << c.media;
  }
}

// "KOM3", the free text, mark, fields and reserved byte.
constexpr size_t kCaptureHeaderBytes = 4 + 26 + 7;

// Where the last of marker's bytes start before at (at itself if they do not).
size_t last_before(const Bytes& b, size_t at, std::string_view marker) {
  const auto end = b.begin() + long(at);
  const auto found = std::find_end(b.begin(), end, marker.begin(), marker.end());
  return size_t(found - b.begin());
}

// Files cut short that still open and read cleanly: what they decode is compared with what
// their containers state (an AVI's and a GIF's frame count, the duration, a GIF's trailer,
// an Ogg file's last page) and a shortfall refused, unless --accept-damaged takes it with a
// warning; so are files whose cut end cannot be read or decoded.
TEST_F(Kommake, CutMediaIsRefusedUnlessTakenOnPurpose) {
  struct Case {
    const char* media;
    double share;         // of the bytes kept
    const char* before;   // the cut moves back to where these bytes last start; nullptr: none
    const char* reason;   // after "kommake: cut.X: ", a pattern
    bool takes_hint;      // the refusal names --accept-damaged (and the option takes the file)
    bool acceptable = true;
  };
  const char* const count = "ends early: [0-9]+ of the [0-9]+ frames it states are there";
  const Case cases[] = {
      {"clip.avi", 0.5, "00dc", count, true},  // between chunks: every chunk read is whole
      {"clip.avi", 0.8, nullptr, "cannot decode its sound: Invalid data found when processing input", false},
      {"clip.gif", 0.2, nullptr, count, true},  // a frame cut in two: counted on opening, not read
      {"clip.gif", 0.7, nullptr, count, true},
      {"clip.gif", 1.0, ";", "ends early: the file stops before its trailer", true},  // the trailer byte alone
      {"clip.ogg", 0.3, nullptr, "ends early: the file stops inside its last page", true},
      {"clip.ogg", 0.9, nullptr, "ends early: the file stops inside its last page", true},
      // Whole pages, so the demuxer reads cleanly and the length it finds fits; the last
      // page is a stream's middle, not its end.
      {"clip.ogg", 0.5, "OggS", "ends early: its last page does not end a stream", true},
      {"clip.mkv", 0.5, nullptr, "cannot read: File ended prematurely", false},
      {"clip.webm", 0.5, nullptr, "cannot read: File ended prematurely", false},
      // Its index is at the end: it does not open.
      {"clip.mp4", 0.5, nullptr, "cannot open: Invalid data found when processing input", false, false},
  };
  for (const Case& c : cases) {
    const std::string cut = "cut" + std::filesystem::path(c.media).extension().string();
    const std::string label = std::string(c.media) + " at " + std::to_string(c.share);
    const Bytes whole = read_file(source(c.media));
    size_t keep = size_t(double(whole.size()) * c.share);
    if (c.before != nullptr) keep = last_before(whole, keep, c.before);
    ASSERT_LT(keep, whole.size()) << label;
    zaftest::write_file(dir_.file(cut), Bytes(whole.begin(), whole.begin() + long(keep)));

    zaftest::RunResult r = run("kommake", {cut, "out.kom"});
    EXPECT_EQ(r.status, 1) << label << ": " << r.out;
    EXPECT_EQ(r.out, "") << label;
    const std::string hint = c.takes_hint ? "; nothing written \\(--accept-damaged takes what is there\\)" : "";
    EXPECT_TRUE(std::regex_match(r.err, std::regex("kommake: " + cut + ": " + c.reason + hint + "\n")))
        << label << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("out.kom"))) << label;
    if (!c.acceptable) continue;

    // Taken on purpose: a whole capture of what is there, and a warning naming the loss.
    r = run("kommake", {"--accept-damaged", cut, "out.kom"});
    EXPECT_EQ(r.status, 0) << label << ": " << r.err;
    EXPECT_TRUE(std::regex_match(r.err, std::regex("kommake: warning: " + cut + ": " + c.reason +
                                                   "; taken as far as it goes\n")))
        << label << ": " << r.err;
    const zaf::KomHeader h = kom_header(dir_.file("out.kom"));
    EXPECT_GT(h.frame_count, 0) << label;
    EXPECT_EQ(std::filesystem::file_size(dir_.file("out.kom")),
              kCaptureHeaderBytes + size_t(h.frame_count) * (zaf::kKomFrameBytes + size_t(h.block_size)))
        << label;
    std::filesystem::remove(dir_.file("out.kom"));
  }
  // The whole files pass, with no warning; so do whole ones whose sound goes on after the
  // last picture.
  synthetic::MediaSettings longer_sound;
  longer_sound.sound_seconds = 1.6;
  for (const char* media : {"long-sound.mp4", "long-sound.mkv", "long-sound.avi", "long-sound.ogg"})
    make(media, longer_sound);
  for (const char* media : {"clip.avi", "clip.ogg", "clip.gif", "long-sound.mp4", "long-sound.mkv",
                            "long-sound.avi", "long-sound.ogg"}) {
    const zaftest::RunResult r = run("kommake", {source(media), "whole.kom"});
    EXPECT_EQ(r.status, 0) << media << ": " << r.err;
    EXPECT_EQ(r.err, "") << media;
  }
}

// Files made by the ffmpeg program, in containers the test maker does not write: a WMV
// whose picture stream starts after its sound (its stated length counts from the file's
// start), taken whole; and pieces of an MPEG program stream, which seeks by time alone and
// can land past the key picture a piece needs, and inside a sound frame whose piece does
// not decode. Each piece holds the whole capture's frames, and its sound is the tone.
TEST_F(Kommake, WholeFilesOfOtherMakersAndTheirPieces) {
  const std::string ffmpeg = zaftest::find_program("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "the ffmpeg program is not installed";
  const auto made = [&](const std::string& name, const std::string& seconds, const std::string& codecs) {
    int status = -1;
    const std::string out = zaftest::shell_output(
        "cd '" + dir_.path() + "' && '" + ffmpeg + "' -nostdin -v error -f lavfi -i testsrc2=size=64x48:rate=25 "
        "-f lavfi -i sine=frequency=440 -t " + seconds + " " + codecs + " " + name + " 2>&1", &status);
    EXPECT_EQ(status, 0) << name << ": " << out;
    return status == 0;
  };
  ASSERT_TRUE(made("x.wmv", "1", "-c:v wmv2 -c:a wmav2"));
  ASSERT_TRUE(made("x.mpg", "3", "-c:v mpeg1video -c:a mp2"));
  for (const char* media : {"x.wmv", "x.mpg"}) {
    const zaftest::RunResult r = run("kommake", {"--no-dither", media, "whole.kom"});
    EXPECT_EQ(r.status, 0) << media << ": " << r.err;
    EXPECT_EQ(r.err, "") << media;
  }
  const std::vector<Bytes> all = grey_frames("whole.kom");
  ASSERT_EQ(all.size(), 75u);
  struct Piece {
    const char *first, *last;
    size_t frame;  // of the whole: the first due at or after first
  };
  for (const Piece& p : {Piece{"0.5s", "0.7s", 13}, Piece{"2s", "2.2s", 50}}) {
    SCOPED_TRACE(p.first);
    const zaftest::RunResult r = run("kommake", {"--no-dither", "--first-frame", p.first, "--last-frame", p.last, "x.mpg", "piece.kom"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<Bytes> piece = grey_frames("piece.kom");
    ASSERT_EQ(piece.size(), 5u);
    for (size_t i = 0; i < piece.size(); ++i) EXPECT_TRUE(piece[i] == all[p.frame + i]) << "frame " << i;
    ASSERT_EQ(run("pcmlift", {"piece.kom"}).status, 0);
    ASSERT_EQ(run("adpdec", {"piece.PCM", "piece.raw"}).status, 0);
    const std::vector<double> sound = decoded_sound(read_file(dir_.file("piece.raw")));
    ASSERT_EQ(sound.size(), 5u * 312 * 2);
    const ToneFit fit = fit_tone(sound, 15600);
    EXPECT_NEAR(fit.frequency, 440, 5);
    EXPECT_GT(fit.amplitude, 8);
    EXPECT_GT(fit.snr_db, 20);
  }
}

// Files damaged as players play them through (damaged_media.h), made here at the size of a
// phone's video; false where the ffmpeg program that makes them is missing.
bool make_damaged(const std::string& path, synthetic::Damage damage, synthetic::Broken& broken) {
  synthetic::MediaSettings s;
  s.seconds = 4;  // 100 pictures, a key picture each 25
  s.width = 960;
  s.height = 540;
  std::string error;
  const bool made = synthetic::write_damaged_media(path, s, damage, broken, error);
  if (error != "no ffmpeg program") {
    EXPECT_TRUE(made) << error;
  }
  return made;
}

// A picture whose first slice the decoder cannot read is concealed, used as the decoder gives
// it: the capture is the whole file's but for the pictures from it to the next key picture.
// A picture packet of which nothing decodes leaves the picture before it in its frame. Each
// comes with a warning that counts it once; the sound is the whole file's.
TEST_F(Kommake, DamagedPicturesAreTakenWithAWarning) {
  synthetic::Broken whole;
  if (!make_damaged(dir_.file("whole.mp4"), synthetic::Damage::none, whole))
    GTEST_SKIP() << "the ffmpeg program is not installed";
  // The nearest grey, so that a frame's greys depend on its own picture alone.
  zaftest::RunResult r = run("kommake", {"--no-dither", "whole.mp4"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<Bytes> want = grey_frames("whole.kom");
  ASSERT_EQ(run("pcmlift", {"whole.kom"}).status, 0);
  for (const auto& [name, damage] : {std::pair{"slice", synthetic::Damage::slice}, std::pair{"picture", synthetic::Damage::picture}}) {
    SCOPED_TRACE(name);
    const std::string stem = name;
    synthetic::Broken broken;
    ASSERT_TRUE(make_damaged(dir_.file(stem + ".mp4"), damage, broken));
    ASSERT_EQ(broken.packets.size(), 1u);
    const size_t at = size_t(std::lround(broken.time * 25));  // the damaged picture's frame
    ASSERT_EQ(at, damage == synthetic::Damage::slice ? 25u : 26u);  // the second key picture, the one after
    r = run("kommake", {"--no-dither", stem + ".mp4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "kommake: warning: " + stem + ".mp4: 1 of 100 picture packets damaged\n");
    EXPECT_EQ(r.out, stem + ".kom: 100 frames at 25 frames per second, 312 sound bytes per frame at 15600 Hz\n");
    const std::vector<Bytes> got = grey_frames(stem + ".kom");
    ASSERT_EQ(got.size(), 100u);
    for (size_t i = 0; i < got.size(); ++i) {
      if (damage == synthetic::Damage::slice && i >= at && i < at + 25) continue;  // concealed, and those after it
      EXPECT_TRUE(got[i] == want[i == at ? i - 1 : i]) << "frame " << i;
    }
    ASSERT_EQ(run("pcmlift", {stem + ".kom"}).status, 0);
    EXPECT_TRUE(read_file(dir_.file(stem + ".PCM")) == read_file(dir_.file("whole.PCM")));
  }
}

// A sound frame the decoder cannot decode is silence of its length, with a warning: the
// pictures are the whole file's, the sound is as long and keeps its time after the gap.
TEST_F(Kommake, ADroppedSoundFrameIsSilenceWithAWarning) {
  synthetic::Broken whole, broken;
  if (!make_damaged(dir_.file("whole.avi"), synthetic::Damage::none, whole) ||
      !make_damaged(dir_.file("sound.avi"), synthetic::Damage::sound_frame, broken))
    GTEST_SKIP() << "the ffmpeg program is not installed";
  std::vector<double> sound[2];
  for (int i = 0; i < 2; ++i) {
    const std::string name = i == 0 ? "whole" : "sound";
    // The level kept, so that the gap leaves the gain of the rest alone.
    const zaftest::RunResult r = run("kommake", {"--no-normalise", name + ".avi"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, i == 0 ? "" : "kommake: warning: sound.avi: 1 of " + std::to_string(broken.stream_packets) +
                                       " sound frames dropped (silence)\n");
    ASSERT_EQ(run("pcmlift", {name + ".kom"}).status, 0);
    ASSERT_EQ(run("adpdec", {name + ".PCM", name + ".raw"}).status, 0);
    sound[i] = decoded_sound(read_file(dir_.file(name + ".raw")));
  }
  EXPECT_TRUE(grey_frames("sound.kom") == grey_frames("whole.kom"));
  ASSERT_EQ(sound[1].size(), sound[0].size());
  constexpr double kRate = 15600;
  const size_t from = size_t(broken.time * kRate), to = size_t((broken.time + broken.duration) * kRate);
  ASSERT_LT(to + size_t(kRate / 2), sound[0].size());
  // Quiet in the gap, away from its edges.
  double loudest = 0;
  for (size_t i = from + 60; i < to - 60; ++i) loudest = std::max(loudest, std::abs(sound[1][i]));
  EXPECT_LE(loudest, 2);
  // The same before it, and the tone in step with the whole file's after it: a gap that
  // shifted what follows would put it a third of a cycle out.
  EXPECT_TRUE(std::equal(sound[0].begin(), sound[0].begin() + long(from) - 60, sound[1].begin()));
  double off = 0;
  const size_t after = to + size_t(kRate / 10), end = to + size_t(kRate / 2);
  for (size_t i = after; i < end; ++i) off = std::max(off, std::abs(sound[1][i] - sound[0][i]));
  EXPECT_LE(off, 4);
}

// Damage the decoder gets over in more than half of the pictures refuses the file, unless it
// is taken on purpose; a file of which no picture decodes is refused either way, as any.
TEST_F(Kommake, MostlyOrWhollyDamagedPicturesAreRefused) {
  synthetic::Broken most, every;
  if (!make_damaged(dir_.file("most.mp4"), synthetic::Damage::most_slices, most) ||
      !make_damaged(dir_.file("every.mp4"), synthetic::Damage::every_slice, every))
    GTEST_SKIP() << "the ffmpeg program is not installed";
  ASSERT_EQ(most.packets.size(), 80u);
  struct Case {
    const char* media;
    bool accept;
    int status;
    const char* err;  // a pattern
  };
  const Case cases[] = {
      {"most.mp4", false, 1,
       "kommake: most.mp4: 80 of 100 picture packets damaged \\(the first: .+\\); nothing written "
       "\\(--accept-damaged takes what is there\\)\n"},
      {"most.mp4", true, 0, "kommake: warning: most.mp4: 80 of 100 picture packets damaged\n"},
      {"every.mp4", false, 1, "kommake: every.mp4: cannot read: .+\n"},
      {"every.mp4", true, 1, "kommake: every.mp4: no picture could be decoded from 0.00 s on\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.media) + (c.accept ? " --accept-damaged" : ""));
    std::vector<std::string> args = {c.media, "out.kom"};
    if (c.accept) args.insert(args.begin(), "--accept-damaged");
    const zaftest::RunResult r = run("kommake", args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
    EXPECT_EQ(std::filesystem::exists(dir_.file("out.kom")), c.status == 0);
    if (c.status == 0) {
      EXPECT_EQ(kom_header(dir_.file("out.kom")).frame_count, 100);
    }
    std::filesystem::remove(dir_.file("out.kom"));
  }
}

// An output that is the media file, by any name, would replace it: refused, the file kept.
TEST_F(Kommake, OutputThatIsTheMediaIsRefused) {
  std::filesystem::copy_file(source("clip.gif"), dir_.file("clip.gif"));
  std::filesystem::create_symlink("clip.gif", dir_.file("link.kom"));
  const Bytes gif = read_file(dir_.file("clip.gif"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"clip.gif", "clip.gif"}, {"-o", "./clip.gif", "clip.gif"},
        {"clip.gif", "link.kom"}}) {
    const zaftest::RunResult r = run("kommake", args);
    EXPECT_EQ(r.status, 1) << args.back();
    EXPECT_EQ(r.err, "kommake: " + args[1] +
                         ": this output is the media file itself; nothing written\n");
    EXPECT_EQ(read_file(dir_.file("clip.gif")), gif) << args.back();
  }
  EXPECT_EQ(files_here().size(), 2u);
}

TEST_F(Kommake, CaptureToStandardOutputIsTheSameBytes) {
  ASSERT_EQ(run("kommake", {source("clip.gif"), "file.kom"}).status, 0);
  const zaftest::RunResult r = run("kommake", {source("clip.gif"), "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zaftest::bytes_of(r.out), read_file(dir_.file("file.kom")));
  EXPECT_EQ(r.err, "-: 25 frames at 25 frames per second, 312 sound bytes per frame at 15600 Hz"
                   " (no sound in the source: silence)\n");
}

// The summary is part of the run: one that cannot be written (standard output on a full
// disk) fails it.
TEST_F(Kommake, ASummaryThatCannotBeWrittenFails) {
  if (!zaftest::file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  int status = -1;
  zaftest::shell_output("cd '" + dir_.path() + "' && '" + zaftest::bin_dir() + "/kommake' '" + source("clip.gif") +
                            "' c.kom > /dev/full 2>/dev/null",
                        &status);
  EXPECT_EQ(status, 1);
}

// --counter counts the frames made on standard output, before the summary, for a program
// that shows the progress; the capture is the same.
TEST_F(Kommake, CounterGivesTheFramesMadeOfThosePlanned) {
  ASSERT_EQ(run("kommake", {source("clip.gif"), "plain.kom"}).status, 0);
  const zaftest::RunResult r = run("kommake", {"--counter", source("clip.gif"), "counted.kom"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string counters;
  for (int frame = 1; frame <= 25; ++frame) counters += std::to_string(frame) + "/25\r";
  EXPECT_EQ(r.out, counters + "counted.kom: 25 frames at 25 frames per second, 312 sound bytes "
                              "per frame at 15600 Hz (no sound in the source: silence)\n");
  EXPECT_EQ(read_file(dir_.file("counted.kom")), read_file(dir_.file("plain.kom")));
}

TEST_F(Kommake, NamesAreFilesAndDashIsStandardInput) {
  // A name that looks like a protocol's URL is a file's name like any other.
  std::filesystem::copy_file(source("clip.gif"), dir_.file("concat:clip.gif"));
  zaftest::RunResult r = run("kommake", {"concat:clip.gif", "a.kom"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run("kommake", {"http://localhost/clip.gif", "b.kom"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kommake: http://localhost/clip.gif: cannot open: No such file or directory\n");

  int status = -1;
  const std::string out = zaftest::shell_output(
      "cd '" + dir_.path() + "' && '" + zaftest::bin_dir() + "/kommake' - c.kom < '" + source("clip.mkv") + "'", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(kom_header(dir_.file("c.kom")).frame_count, 50);
}

TEST_F(Kommake, HelpVersionAndMistakes) {
  zaftest::RunResult r = run("kommake", {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: kommake [options] MEDIA [OUTPUT.KOM]\n", 0), 0u);
  r = run("kommake", {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("kommake (zaftools) ", 0), 0u);
  r = run("kommake", {"--fps=300", "x.mp4"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kommake: --fps: '300' is not a number from 1 to 255\nTry 'kommake --help'.\n");
  r = run("kommake", {"--fps=200", "--rate=7800", source("clip.gif")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kommake: --fps: 200 frames per second cannot be made at 7800 Hz (the nearest is "
                   "195)\nTry 'kommake --help'.\n");
}

}  // namespace
