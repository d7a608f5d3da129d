// Whole blocks moved many at a time, through the buffer or by the kernel: for captures cut
// at every point of their sound, the output holds exactly the complete blocks before the
// cut, as a copy block by block leaves it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "captures.h"
#include "pcmlift/lift.h"

namespace {

using pcmlift::LiftStatus;
using pcmlift_test::Bytes;

std::FILE* file_with(const Bytes& bytes) {
  std::FILE* f = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

struct Lifted {
  LiftStatus status;
  Bytes out;
};

// out_to_file: a regular file (the kernel copies), else a memory stream (the buffer does).
Lifted lift(const Bytes& capture, bool out_to_file) {
  std::FILE* in = file_with(capture);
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
  } cases[] = {{40, 1}, {37, 7}, {90, 520}, {3, 15610}};
  for (const Case& c : cases) {
    const Bytes whole = pcmlift_test::capture(c.frames, c.block);
    const Bytes sound = pcmlift_test::lifted(whole, c.frames, c.block);
    const size_t start = whole.size() - 1 - sound.size();  // one byte before the sound area
    const size_t total = sound.size();
    for (size_t left : {size_t(0), size_t(1), total / 3, total - c.block, total - 1, total,
                        total + 1}) {
      const Bytes cut(whole.begin(), whole.begin() + long(std::min(start + left, whole.size())));
      const size_t complete = std::min(left, total) / c.block * c.block;
      for (bool out_to_file : {true, false}) {
        const Lifted r = lift(cut, out_to_file);
        EXPECT_EQ(r.status, left >= total ? LiftStatus::ok : LiftStatus::input_error)
            << c.block << " " << left << " " << out_to_file;
        EXPECT_EQ(r.out, Bytes(sound.begin(), sound.begin() + long(complete)))
            << c.block << " " << left << " " << out_to_file;
      }
    }
  }
}

}  // namespace
