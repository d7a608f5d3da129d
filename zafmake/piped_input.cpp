/*
 * Copies a descriptor to a file, holding the first bytes back until they identify the stream.
 * copy_pipe gathers reads in head; once kSniffBytes are there, or the stream ends sooner,
 * kind_of_start judges them, and only a recognised stream gets an output file. Later reads go
 * straight to that file. Each return of copy_pipe passes through finish, which closes the file and
 * sets the result; a partly written file stays in place.
 */
#include "zafmake/piped_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace zafmake {

namespace {

// Containers kommake's media libraries open, by the bytes they start with (at an offset).
struct Signature {
  size_t at;
  std::string_view bytes;
};
// The MPEG-PS entry states its length because a plain literal would end at its first zero byte.
constexpr Signature kMediaSignatures[] = {
    {4, "ftyp"},
    {4, "moov"},
    {4, "mdat"},
    {4, "free"},
    {4, "wide"},
    {4, "skip"},              // MP4, MOV
    {0, "\x1A\x45\xDF\xA3"},  // MKV, WebM
    {0, "OggS"},
    {0, "GIF87a"},
    {0, "GIF89a"},
    {0, "FLV"},
    {0, std::string_view("\x00\x00\x01\xBA", 4)},  // MPEG-PS
    {0, "\x30\x26\xB2\x75"},                       // ASF, WMV
    {0, "\x89PNG"},
    {0, "\xFF\xD8\xFF"},
};
constexpr std::string_view kRiff = "RIFF";
constexpr std::string_view kRiffKinds[] = {"AVI ", "WAVE"};
constexpr unsigned char kTransportSync = 0x47;  // MPEG-TS: every 188-byte packet opens with it

bool has(const unsigned char* bytes, size_t count, size_t at, std::string_view s) {
  return count >= at + s.size() && std::memcmp(bytes + at, s.data(), s.size()) == 0;
}

constexpr int kPollMs = 100;

}  // namespace

StreamKind kind_of_start(const unsigned char* bytes, size_t count) {
  if (has(bytes, count, 0, "KOM")) return StreamKind::capture;
  for (const Signature& s : kMediaSignatures)
    if (has(bytes, count, s.at, s.bytes)) return StreamKind::media;
  // RIFF alone is not enough: the kind stands at bytes 8 to 11, which is why the sniff needs 12
  // bytes.
  if (has(bytes, count, 0, kRiff))
    for (std::string_view kind : kRiffKinds)
      if (has(bytes, count, 8, kind)) return StreamKind::media;
  if (count > 0 && bytes[0] == kTransportSync) return StreamKind::media;
  return StreamKind::unknown;
}

PipeCopy copy_pipe(int in, const std::string& out_name, int64_t max_bytes,
                   const std::function<bool()>& should_stop) {
  PipeCopy copy;
  std::vector<unsigned char> head;
  int out = -1;
  std::array<unsigned char, 65536> buffer;
  const auto finish = [&](CopyEnd end) {
    copy.end = end;
    // errno is taken before close, which may overwrite it.
    if (end == CopyEnd::read_error || end == CopyEnd::write_error) copy.error_number = errno;
    // A close that fails turns a complete copy into a write error, since delayed write errors can
    // surface here; an earlier failure keeps its own end.
    if (out >= 0 && close(out) != 0 && end == CopyEnd::done) {
      copy.end = CopyEnd::write_error;
      copy.error_number = errno;
    }
    return copy;
  };
  // Writes what came, once the head shows what the stream is.
  const auto write_all = [&](const unsigned char* data, size_t n) {
    for (size_t done = 0; done < n;) {
      const ssize_t w = write(out, data + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += size_t(w);
    }
    return true;
  };
  const auto open_out = [&] {
    copy.kind = kind_of_start(head.data(), head.size());
    if (copy.kind == StreamKind::unknown) return false;
    out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return out >= 0;
  };
  for (;;) {
    if (should_stop()) return finish(CopyEnd::stopped);
    pollfd p{in, POLLIN, 0};
    // The timeout brings the loop back to should_stop while the writer is silent.
    const int ready = poll(&p, 1, kPollMs);
    if (ready < 0 && errno != EINTR) return finish(CopyEnd::read_error);
    if (ready <= 0) continue;
    const ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return finish(CopyEnd::read_error);
    if (n == 0) break;
    copy.bytes += n;
    // Checked before writing: a stream of exactly max_bytes passes, and the read that crosses the
    // cap is not written.
    if (copy.bytes > max_bytes) return finish(CopyEnd::too_large);
    // Reads of 5 and 9 bytes leave head at 14, past 12, so the file is opened and all 14 are
    // written.
    if (out < 0) {
      head.insert(head.end(), buffer.begin(), buffer.begin() + n);
      if (head.size() < kSniffBytes) continue;
      if (!open_out())
        return finish(copy.kind == StreamKind::unknown ? CopyEnd::unknown_kind
                                                       : CopyEnd::write_error);
      if (!write_all(head.data(), head.size())) return finish(CopyEnd::write_error);
      continue;
    }
    if (!write_all(buffer.data(), size_t(n))) return finish(CopyEnd::write_error);
  }
  if (out < 0) {  // a stream shorter than the head
    // An empty stream arrives here too and ends as unknown_kind.
    if (!open_out())
      return finish(copy.kind == StreamKind::unknown ? CopyEnd::unknown_kind
                                                     : CopyEnd::write_error);
    if (!write_all(head.data(), head.size())) return finish(CopyEnd::write_error);
  }
  return finish(CopyEnd::done);
}

// Only whole units are used: 104857600 divides by 1024 twice, giving "100 MiB", while 1536 stays
// "1536 bytes".
std::string size_text(int64_t bytes) {
  const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  while (unit < 4 && bytes >= 1024 && bytes % 1024 == 0) {
    bytes /= 1024;
    ++unit;
  }
  return std::to_string(bytes) + " " + units[unit];
}

}  // namespace zafmake
