// Whole blocks moved many at a time, straight from a map of the input or through the
// buffer: for captures cut
// at every point of their sound, the output holds exactly the complete blocks before the
// cut, as a copy block by block leaves it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "pcmlift/tests/captures.h"
#include "pcmlift/lift.h"

namespace {

using pcmlift::LiftStatus;
using pcmlift_test::Bytes;

// in_file: a regular file (mapped), else a memory stream (read through the buffer).
std::FILE* input_with(const Bytes& bytes, bool in_file) {
  if (!in_file) return fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
  std::FILE* f = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

struct Lifted {
  LiftStatus status;
  Bytes out;
};

// Into a regular file (out_to_file) or a memory stream.
Lifted lift(const Bytes& capture, bool in_file, bool out_to_file) {
  std::FILE* in = input_with(capture, in_file);
  std::FILE* console = std::tmpfile();
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = out_to_file ? std::tmpfile() : open_memstream(&text, &size);
  Lifted r{pcmlift::lift_sound(in, out, console), {}};
  std::fflush(out);
  if (out_to_file) {
    r.out.resize(size_t(std::ftell(out)));
    std::rewind(out);
    if (!r.out.empty()) {
      EXPECT_EQ(std::fread(r.out.data(), 1, r.out.size(), out), r.out.size());
    }
  }
  std::fclose(out);
  if (!out_to_file) r.out.assign(text, text + size);
  std::free(text);
  std::fclose(in);
  std::fclose(console);
  return r;
}

TEST(LiftBlockGroups, CutCapturesKeepTheirCompleteBlocks) {
  struct Case {
    uint16_t frames, block;
  } cases[] = {{40, 1}, {37, 7}, {90, 520}, {3, 15610}, {1100, 4000}};  // the last: two map windows
  for (const Case& c : cases) {
    const Bytes whole = pcmlift_test::capture(c.frames, c.block);
    const Bytes sound = pcmlift_test::lifted(whole, c.frames, c.block);
    const size_t start = whole.size() - 1 - sound.size();  // one byte before the sound area
    const size_t total = sound.size();
    for (size_t left : {size_t(0), size_t(1), total / 3, total - c.block, total - 1, total,
                        total + 1}) {
      const Bytes cut(whole.begin(), whole.begin() + long(std::min(start + left, whole.size())));
      const size_t complete = std::min(left, total) / c.block * c.block;
      for (const bool in_file : {true, false})
        for (const bool out_to_file : {true, false}) {
          const Lifted r = lift(cut, in_file, out_to_file);
          EXPECT_EQ(r.status, left >= total ? LiftStatus::ok : LiftStatus::input_error)
              << c.block << " " << left << " " << in_file << out_to_file;
          EXPECT_EQ(r.out, Bytes(sound.begin(), sound.begin() + long(complete)))
              << c.block << " " << left << " " << in_file << out_to_file;
        }
    }
  }
}

}  // namespace
