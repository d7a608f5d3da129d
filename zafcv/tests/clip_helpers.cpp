/*
 * Builds frames with a chosen class at each byte, runs the frame coder or the whole conversion,
 * and turns the results into values that can be compared. A class pattern goes from classes_of
 * through frames_with_classes into code; a clip goes from zaf3_of through convert, and its output
 * through decode_zaf4. The helpers share no state: each call works on its own buffers and
 * temporary files.
 */
#include "zafcv/tests/clip_helpers.h"

#include <cstdio>

#include "formats/payload.h"
#include "tests/support/fixtures.h"
#include "zafcv/console_progress.h"
#include "zafcv/framecode.h"

namespace zafcvtest {

namespace {

Bytes read_all(std::FILE* f) {
  Bytes b;
  // The stream was just written, so it must be repositioned before it is read.
  std::rewind(f);
  // c is an int so that a 0xFF byte stays distinct from EOF.
  for (int c; (c = std::getc(f)) != EOF;) b.push_back(uint8_t(c));
  return b;
}

uint8_t class_value(char cls) {
  switch (cls) {
    case 'C': return zafcv::kCopyByte;
    case 'R': return zafcv::kRepeatByte;
    default: return zafcv::kLiteralByte;
  }
}

}  // namespace

Frame filled(uint8_t value) {
  Frame f;
  f.fill(value);
  return f;
}

Bytes to_bytes(const Frame& frame) { return Bytes(frame.begin(), frame.end()); }

Bytes repeated(uint8_t value, int count) { return Bytes(size_t(count), value); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<uint8_t> classes_of(const std::vector<ClassRun>& runs, char fill) {
  std::vector<uint8_t> classes;
  for (const ClassRun& r : runs) classes.insert(classes.end(), size_t(r.length), class_value(r.cls));
  // Also cuts the table when the runs add up to more than a frame.
  classes.resize(kFrameBytes, class_value(fill));
  return classes;
}

FramePair frames_with_classes(const std::vector<uint8_t>& classes) {
  FramePair f;
  uint8_t value = 0x10;
  for (size_t p = 0; p < classes.size(); ++p) {
    if (classes[p] == zafcv::kRepeatByte) {
      f.current[p] = f.current[p - 1];
    } else {
      value = uint8_t(value * 5 + 1);  // a new value each time: never equal to the one before
      if (p > 0 && value == f.current[p - 1]) ++value;
      f.current[p] = value;
    }
    // Flipping the top bit keeps literal and repeat bytes from matching the previous frame, which
    // the coder tests first. A literal byte 0 gets 0x10 * 5 + 1 = 0x51 against 0xD1.
    f.previous[p] = classes[p] == zafcv::kCopyByte ? f.current[p] : uint8_t(f.current[p] ^ 0x80);
  }
  return f;
}

Bytes code(const Frame& current, const Frame& previous, bool has_previous) {
  std::array<uint8_t, zaf::kMaxCodedPayloadBytes> payload{};
  int n = zafcv::code_frame(current, previous, has_previous, payload);
  return Bytes(payload.begin(), payload.begin() + n);
}

std::optional<std::vector<Frame>> decode_zaf4(const Bytes& file) {
  if (file.size() < 9 || Bytes(file.begin(), file.begin() + 5) != Bytes{'Z', 'A', 'F', '4', 0x1A})
    return std::nullopt;
  // Low byte first: 03 00 is 3 frames. The last two header bytes are not checked.
  const int count = file[5] | (file[6] << 8);
  std::vector<Frame> frames;
  Frame previous = filled(0);
  size_t at = 9;
  for (int k = 0; k < count; ++k) {
    if (at + 2 > file.size()) return std::nullopt;
    const size_t length = size_t(file[at] | (file[at + 1] << 8));
    at += 2;
    if (at + length > file.size()) return std::nullopt;
    Frame frame{};
    if (zaf::decode_payload(std::span(file).subspan(at, length), previous, frame) !=
        zaf::PayloadStatus::ok)
      return std::nullopt;
    at += length;
    frames.push_back(frame);
    // A copy run in the next record takes its bytes from this decoded frame.
    previous = frame;
  }
  if (at != file.size()) return std::nullopt;
  return frames;
}

Conversion convert(const Bytes& zaf3, int16_t mode, int16_t level, zafcv::Cores cores) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* console = std::tmpfile();
  // An empty vector's data() may be null, so nothing is written for it.
  if (!zaf3.empty()) std::fwrite(zaf3.data(), 1, zaf3.size(), in);
  std::rewind(in);
  Conversion c;
  c.result = zafcv::convert_clip(in, out, mode, level, zafcv::console_progress(console), cores);
  // Read before the fclose calls, which delete the temporary files.
  c.output = read_all(out);
  Bytes text = read_all(console);
  c.console.assign(text.begin(), text.end());
  std::fclose(in);
  std::fclose(out);
  std::fclose(console);
  return c;
}

Bytes zaf3_of(const std::vector<Frame>& frames, uint8_t rate) {
  std::vector<Bytes> raw;
  for (const Frame& f : frames) raw.push_back(to_bytes(f));
  return zaftest::make_zaf3(uint16_t(frames.size()), rate, raw);
}

}  // namespace zafcvtest
