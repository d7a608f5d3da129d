// The coder against the payload reader: random frame pairs code and decode back exactly,
// only the control bytes the coder is meant to write appear, and the payload size stays in
// its bounds, which a search over every class pattern confirms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "zafcv/tests/clip_helpers.h"
#include "formats/payload.h"
#include "zafcv/framecode.h"

namespace {

using namespace zafcvtest;
using zafcv::kCopyByte, zafcv::kLiteralByte, zafcv::kRepeatByte;

using Rng = std::mt19937;  // its output is fixed by the standard: the cases are the same everywhere

int below(Rng& rng, int n) { return int(rng() % uint32_t(n)); }

// Frame pair makers, one per kind of content.
using Maker = std::function<FramePair(Rng&)>;

FramePair random_bytes(Rng& rng) {
  FramePair f;
  for (int p = 0; p < kFrameBytes; ++p) {
    f.current[size_t(p)] = uint8_t(rng());
    f.previous[size_t(p)] = uint8_t(rng());
  }
  return f;
}

FramePair tiny_alphabet(Rng& rng) {  // three values: equalities everywhere
  FramePair f;
  for (int p = 0; p < kFrameBytes; ++p) {
    f.current[size_t(p)] = uint8_t(below(rng, 3));
    f.previous[size_t(p)] = uint8_t(below(rng, 3));
  }
  return f;
}

FramePair sparse_changes(Rng& rng) {
  FramePair f = random_bytes(rng);
  f.current = f.previous;
  for (int k = below(rng, 40); k > 0; --k) f.current[size_t(below(rng, kFrameBytes))] = uint8_t(rng());
  return f;
}

FramePair long_runs(Rng& rng) {
  FramePair f;
  for (Frame* frame : {&f.current, &f.previous}) {
    for (int p = 0; p < kFrameBytes;) {
      const int n = std::min(1 + below(rng, 200), kFrameBytes - p);
      const uint8_t v = uint8_t(below(rng, 4));
      std::fill_n(frame->begin() + p, n, v);
      p += n;
    }
  }
  return f;
}

FramePair class_pattern(Rng& rng) {
  std::vector<ClassRun> runs;
  const char letters[] = {'L', 'C', 'R'};
  int total = 0;
  while (total < kFrameBytes) {
    const int max_run = below(rng, 2) ? 3 : 80;  // short runs test demotion, long ones limits
    ClassRun r{letters[below(rng, 3)], 1 + below(rng, max_run)};
    if (total == 0 && r.cls == 'R') r.cls = 'L';
    runs.push_back(r);
    total += r.length;
  }
  return frames_with_classes(classes_of(runs, 'C'));
}

// Every control byte is one of the combinations the coder writes; returns false otherwise.
bool only_coder_forms(const Bytes& payload) {
  for (size_t at = 0; at < payload.size();) {
    const uint8_t c = payload[at++];
    const int high = (c >> 3) & 7, low = c & 7, n = c & 0x3F;
    switch (c >> 6) {
      case 0:  // copy-literal: something to do
        if (high == 0 && low == 0) return false;
        at += size_t(low);
        break;
      case 1:  // long copy
        if (n < 8) return false;
        break;
      case 2:  // long literal
        if (n < 8) return false;
        at += size_t(n);
        break;
      case 3:  // copy-repeat
        if (low == 0) return false;
        break;
    }
  }
  return true;
}

TEST(RoundTrip, RandomFramePairsDecodeExactly) {
  const std::pair<const char*, Maker> makers[] = {
      {"random bytes", random_bytes},   {"tiny alphabet", tiny_alphabet},
      {"sparse changes", sparse_changes}, {"long runs", long_runs},
      {"class patterns", class_pattern},
  };
  Rng rng(1994);
  const Frame black = filled(0);
  for (const auto& [name, make] : makers) {
    for (int trial = 0; trial < 300; ++trial) {
      const FramePair f = make(rng);
      for (bool has_previous : {true, false}) {
        const Bytes payload = code(f.current, f.previous, has_previous);
        ASSERT_LE(int(payload.size()), zaf::kMaxCodedPayloadBytes) << name << " " << trial;
        ASSERT_GE(payload.size(), has_previous ? 36u : 318u) << name << " " << trial;
        EXPECT_TRUE(only_coder_forms(payload)) << name << " " << trial;
        // A first frame decodes against black: it takes nothing from the frame before.
        Frame decoded{};
        ASSERT_EQ(zaf::decode_payload(payload, has_previous ? f.previous : black, decoded),
                  zaf::PayloadStatus::ok)
            << name << " " << trial << " " << has_previous;
        ASSERT_EQ(decoded, f.current) << name << " " << trial << " " << has_previous;
      }
    }
  }
}

// Payload length from the classes after demotion, run by run: a literal chunk (63 at most)
// costs its bytes and a control byte, a repeat chunk (7 at most) a control byte, a long copy
// chunk a control byte; a short copy remainder (1 to 7) shares the next control byte unless
// a long literal chunk or the end of the frame follows.
int model_length(const std::array<uint8_t, kFrameBytes>& classes) {
  int length = 0;
  for (int p = 0; p < kFrameBytes;) {
    const uint8_t cls = classes[size_t(p)];
    int n = 0;
    while (p + n < kFrameBytes && classes[size_t(p + n)] == cls) ++n;
    if (cls == kLiteralByte) length += n + (n + 62) / 63;
    if (cls == kRepeatByte) length += (n + 6) / 7;
    if (cls == kCopyByte) {
      const int rest = n % 63;
      length += n / 63 + (rest >= 8 ? 1 : 0);
      if (rest >= 1 && rest < 8) {
        int next = 0;  // length of the literal run that follows, if any
        while (p + n + next < kFrameBytes && classes[size_t(p + n + next)] == kLiteralByte) ++next;
        if (p + n == kFrameBytes || next >= 8) ++length;
      }
    }
    p += n;
  }
  return length;
}

TEST(PayloadBounds, ModelAgreesWithTheCoder) {
  Rng rng(7);
  for (Maker make : {Maker(tiny_alphabet), Maker(class_pattern), Maker(long_runs)}) {
    for (int trial = 0; trial < 200; ++trial) {
      const FramePair f = make(rng);
      for (bool has_previous : {true, false}) {
        std::array<uint8_t, kFrameBytes> classes{};
        zafcv::classify_frame(f.current, f.previous, has_previous, classes);
        ASSERT_EQ(model_length(classes), int(code(f.current, f.previous, has_previous).size()))
            << trial;
      }
    }
  }
}

// The extreme payload lengths over every class pattern a frame can have after demotion
// (no repeat at byte 0, no lone copy or repeat between two literals inside the frame), by
// a search over run sequences with the model's costs.
std::pair<int, int> length_range(bool has_previous) {
  // State after a run: its class, whether a short copy remainder waits for the next run,
  // and whether it is a lone non-literal right after a literal run.
  constexpr int kStates = 3 * 2 * 2;
  auto state = [](int cls, bool pending, bool lone) { return cls * 4 + pending * 2 + lone; };
  constexpr int kNone = -1;
  std::vector<std::array<int, kStates>> lo(kFrameBytes + 1), hi(kFrameBytes + 1);
  for (auto& a : lo) a.fill(kNone);
  for (auto& a : hi) a.fill(kNone);
  std::pair<int, int> range{1 << 30, -1};

  auto visit = [&](int p, int last_cls, bool pending, bool lone, int cost_lo, int cost_hi) {
    for (int cls : {int(kLiteralByte), int(kCopyByte), int(kRepeatByte)}) {
      if (cls == last_cls) continue;
      if (!has_previous && cls == kCopyByte) continue;
      if (p == 0 && cls == kRepeatByte) continue;
      if (lone && cls == kLiteralByte) continue;
      for (int n = 1; p + n <= kFrameBytes; ++n) {
        int cost = 0;
        bool now_pending = false;
        if (cls == kLiteralByte) {
          cost = n + (n + 62) / 63;
          if (pending && std::min(n, 63) >= 8) ++cost;
        } else if (cls == kRepeatByte) {
          cost = (n + 6) / 7;
        } else {
          const int rest = n % 63;
          cost = n / 63 + (rest >= 8 ? 1 : 0);
          now_pending = rest >= 1 && rest < 8;
        }
        const bool now_lone = n == 1 && cls != kLiteralByte && last_cls == kLiteralByte;
        const int s = state(cls, now_pending, now_lone);
        int& l = lo[size_t(p + n)][size_t(s)];
        int& h = hi[size_t(p + n)][size_t(s)];
        if (l == kNone || cost_lo + cost < l) l = cost_lo + cost;
        if (h == kNone || cost_hi + cost > h) h = cost_hi + cost;
      }
    }
  };

  visit(0, -1, false, false, 0, 0);
  for (int p = 1; p <= kFrameBytes; ++p) {
    for (int cls = 0; cls < 3; ++cls)
      for (int pending = 0; pending < 2; ++pending)
        for (int lone = 0; lone < 2; ++lone) {
          const int s = state(cls, pending, lone);
          const int l = lo[size_t(p)][size_t(s)], h = hi[size_t(p)][size_t(s)];
          if (l == kNone) continue;
          if (p == kFrameBytes) {  // a waiting short copy is closed on its own at the end
            range.first = std::min(range.first, l + pending);
            range.second = std::max(range.second, h + pending);
          } else {
            visit(p, cls, pending, lone, l, h);
          }
        }
  }
  return range;
}

TEST(PayloadBounds, EveryClassPatternFitsTheBounds) {
  EXPECT_EQ(length_range(true), std::make_pair(36, zaf::kMaxCodedPayloadBytes));
  EXPECT_EQ(length_range(false), std::make_pair(318, 2244));
}

}  // namespace
