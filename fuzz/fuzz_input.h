// What the fuzz targets share: the fuzzer's bytes as the streams, command lines and named
// files that the cores take. Nothing here knows any format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chain/memory_stream.h"

namespace zaf::fuzz {

using Bytes = std::span<const uint8_t>;

// A read stream over bytes, the one the chain's memory runner reads its files through (an
// empty input reads as an empty file); the bytes must outlive it.
using MemoryInput = zaf::chain::MemoryReader;

// A write stream that takes everything and keeps nothing (/dev/null, opened once), for
// outputs.
std::FILE* sink();

// A console in memory, rewound and cleared for each run: flushing it costs no system call
// (the converters flush their frame counters), and what does not fit is dropped.
std::FILE* console();

// An input that carries a command line: strings, each ended by a 0 byte, the list ended by
// an empty string or after kMaxArguments; the rest is the stream. A string cut off by the
// end of the input still counts.
constexpr std::size_t kMaxArguments = 8;
struct CommandInput {
  std::vector<std::string> arguments;
  Bytes stream;
};
CommandInput split_command_input(Bytes data);

// The arguments as the char pointers a command-line reader takes, each with prefix in
// front (an empty prefix keeps them as they are), then the extra names.
std::vector<const char*> argument_pointers(std::vector<std::string>& arguments,
                                           std::string_view prefix = {},
                                           std::span<const char* const> extra = {});

// An input that carries two streams: a 4-byte length of the first (low byte first; cut to
// what is there), the first, then the second.
struct StreamPair {
  Bytes first;
  Bytes second;
};
StreamPair split_stream_pair(Bytes data);

// Files for cores that open them by name: a private folder under the temporary folder,
// named by a path relative to the current one (the programs read a leading '/' as an
// option). write_source puts the bytes in its source file; its destination is a link to
// /dev/null. Removed at exit.
struct NamedFiles {
  std::string source;
  std::string dest;
};
const NamedFiles& named_files();
void write_source(Bytes bytes);

// The command line of a sound decoder, which opens its files by name: the input's
// arguments as options (each given a '-', so none reads as a file name), then the source
// and destination names, with the input's stream written to the source.
struct DecoderCommand {
  std::vector<std::string> arguments;
  std::vector<const char*> args;  // points into arguments
};
DecoderCommand decoder_command(Bytes data);

}  // namespace zaf::fuzz
