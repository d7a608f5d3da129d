// Standard input or a pipe brought into the scratch folder: its first bytes must show a
// capture or a media file kommake reads before anything is copied (so /dev/zero or a text
// stops at once), the copy stops at a size cap, and a stop request ends it at once even
// when the writer sends nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zafmake {

// The first bytes needed to tell what a stream holds.
inline constexpr size_t kSniffBytes = 12;

enum class StreamKind { capture, media, unknown };

// What a stream holds, from its first bytes (fewer than kSniffBytes: the whole stream).
StreamKind kind_of_start(const unsigned char* bytes, size_t count);

enum class CopyEnd { done, unknown_kind, too_large, read_error, write_error, stopped };

struct PipeCopy {
  CopyEnd end = CopyEnd::done;
  StreamKind kind = StreamKind::unknown;
  int64_t bytes = 0;
  int error_number = 0;  // for a read or write error
};

// Copies the descriptor in into the file named out, up to max_bytes; should_stop is asked
// at least every tenth of a second while nothing arrives.
PipeCopy copy_pipe(int in, const std::string& out, int64_t max_bytes,
                   const std::function<bool()>& should_stop);

// "4 GiB", "100 MiB", "12345 bytes": a size as the messages show it.
std::string size_text(int64_t bytes);

}  // namespace zafmake
