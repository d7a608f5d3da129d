// Reading a GNU-style command line: long options as --name=value or --name value, short
// ones as -x value or -xvalue, "--" ending the options. Every other argument (a lone "-"
// too) is an operand. A tool's one table of options serves the reader and its --help
// (help_text.h); the tool acts on what is read.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "console/options.h"

namespace zaf::cli {

// One entry of a tool's option table.
struct Option {
  int id;                            // the tool's own number for the option
  char short_name;                   // 0: long form only
  std::string_view long_name;        // written after "--"
  std::string_view value_name = {};  // the value as the help names it ("FILE"); "": takes none
  std::string_view help = {};        // the help line; a '\n' starts each further line

  constexpr bool takes_value() const { return !value_name.empty(); }
};

// Whether an option's value may be empty ("--name=" or an empty argument after it).
enum class EmptyValues { allowed, refused };

// One argument read: an option with its value, or an operand.
struct Argument {
  const Option* option = nullptr;  // nullptr for an operand
  const char* value = nullptr;     // the option's value (nullptr if it takes none), or the operand
  std::string shown;               // the option as written ("--frames", "-n"), for messages
};

class OptionReader {
 public:
  OptionReader(std::span<const char* const> args, std::span<const Option> options,
               EmptyValues empty_values = EmptyValues::allowed)
      : args_(args), options_(options), empty_values_(empty_values) {}

  // Reads the next argument; false at the end or on a mistake. A mistake leaves a one-line
  // description in error ("unknown option '<arg>'", "option '<opt>' needs a value" or
  // "option '<opt>' takes no value") and failed() true.
  bool next(Argument& argument, std::string& error);
  bool failed() const { return failed_; }

 private:
  std::span<const char* const> args_;
  std::span<const Option> options_;
  EmptyValues empty_values_;
  std::size_t next_ = 0;
  bool options_ended_ = false;
  bool failed_ = false;
};

// The option values' readers (is_decimal, read_int, read_decimal): console's, which the page's
// module shares.
using zaf::is_decimal;
using zaf::read_decimal;
using zaf::read_int;

}  // namespace zaf::cli
