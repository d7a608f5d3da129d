// Reading a GNU-style command line: long options as --name=value or --name value, short
// ones as -x value or -xvalue, "--" ending the options. Every other argument (a lone "-"
// too) is an operand. A tool's one table of options serves the reader and its --help
// (help_text.h); the tool acts on what is read.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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

// Whether text is a decimal number as a person writes one: an optional sign, digits, and
// at most one '.' among or after them; no space, exponent, hexadecimal or "inf".
bool is_decimal(const char* text);

// A whole decimal number from low to high, with nothing before the sign or after the
// digits. Otherwise false, with "<shown>: '<text>' is not a number from <low> to <high>"
// in error.
bool read_int(std::string_view shown, const char* text, int low, int high, int& value,
              std::string& error);

// A decimal number (is_decimal) from low to high. Otherwise false, with "<shown>: '<text>'
// is not a number from <low> to <high>" in error, the limits written as "%g" writes them.
bool read_decimal(std::string_view shown, const char* text, double low, double high,
                  double& value, std::string& error);

}  // namespace zaf::cli
