/*
 * Turns one fuzz input into what a command-line program takes: argument strings, streams and files
 * opened by name. decoder_command ties the steps together: it splits the input, writes the stream
 * part to the source file, then builds the argument pointers. The shared streams and the scratch
 * folder are made on first use and kept for later runs in the process, so the source file holds
 * just the latest stream.
 */
#include "fuzz/fuzz_input.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace zaf::fuzz {

std::FILE* sink() {
  static std::FILE* const file = std::fopen("/dev/null", "wb");
  if (file == nullptr) std::abort();
  return file;
}

std::FILE* console() {
  static char text[4096];
  static std::FILE* const file = fmemopen(text, sizeof text, "wb");
  if (file == nullptr) std::abort();
  std::rewind(file);  // clears the error of a full buffer too
  return file;
}

CommandInput split_command_input(Bytes data) {
  CommandInput input;
  std::size_t at = 0;
  // The bytes "a", 0, "b", 0, 0, "xyz" give the arguments a and b and the stream xyz. After
  // kMaxArguments strings the loop stops without looking for the empty one, so a 0 byte there
  // stays in the stream.
  while (at < data.size() && input.arguments.size() < kMaxArguments) {
    const auto end = std::find(data.begin() + std::ptrdiff_t(at), data.end(), uint8_t(0));
    const std::size_t length = std::size_t(end - data.begin()) - at;
    const bool ended = end != data.end();
    if (length == 0 && ended) {  // the empty string that ends the list
      ++at;
      break;
    }
    input.arguments.emplace_back(reinterpret_cast<const char*>(data.data() + at), length);
    at += length + (ended ? 1 : 0);
  }
  input.stream = data.subspan(at);
  return input;
}

std::vector<const char*> argument_pointers(std::vector<std::string>& arguments,
                                           std::string_view prefix,
                                           std::span<const char* const> extra) {
  std::vector<const char*> pointers;
  for (std::string& a : arguments) {
    // The prefix goes in before c_str() is taken, since the insert may move the characters.
    a.insert(0, prefix);
    pointers.push_back(a.c_str());
  }
  pointers.insert(pointers.end(), extra.begin(), extra.end());
  return pointers;
}

StreamPair split_stream_pair(Bytes data) {
  constexpr std::size_t kLengthBytes = 4;
  if (data.size() < kLengthBytes) return {};
  const uint32_t length = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                          uint32_t(data[3]) << 24;
  const Bytes rest = data.subspan(kLengthBytes);
  // A length of 5 with 3 bytes left gives 3 to the first stream and none to the second.
  const std::size_t first = std::min<std::size_t>(length, rest.size());
  return {rest.first(first), rest.subspan(first)};
}

namespace {

std::filesystem::path scratch_folder;

void remove_scratch_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_folder, ignored);
}

NamedFiles make_named_files() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zaf-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  scratch_folder = pattern;
  // Registered after scratch_folder was constructed, so the removal runs before its destructor.
  std::atexit(remove_scratch_folder);
  std::filesystem::create_symlink("/dev/null", scratch_folder / "dest");
  const std::filesystem::path relative =
      std::filesystem::relative(scratch_folder, std::filesystem::current_path());
  return {(relative / "source").string(), (relative / "dest").string()};
}

}  // namespace

const NamedFiles& named_files() {
  static const NamedFiles files = make_named_files();
  return files;
}

void write_source(Bytes bytes) {
  std::FILE* file = std::fopen(named_files().source.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  if (std::fclose(file) != 0) std::abort();
}

DecoderCommand decoder_command(Bytes data) {
  CommandInput input = split_command_input(data);
  write_source(input.stream);
  const char* const names[] = {named_files().source.c_str(), named_files().dest.c_str()};
  // Moving a command keeps args valid, as the strings stay in the vector's storage; a copy's args
  // would still point into the original.
  DecoderCommand command{std::move(input.arguments), {}};
  command.args = argument_pointers(command.arguments, "-", names);
  return command;
}

}  // namespace zaf::fuzz
