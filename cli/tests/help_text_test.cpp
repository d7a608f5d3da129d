// The help printer: each form of an option's entry, help lines over several lines, an
// option too long for the indent, and the page with and without notes.
#include "cli/help_text.h"

#include <gtest/gtest.h>

namespace {

using zaf::cli::Option;

enum Id { output, quiet, very_long, help };

constexpr Option kOptions[] = {
    {output, 'o', "output", "FILE", "where to write\n(- for standard output)"},
    {quiet, 'q', "quiet", "", "say nothing"},
    {very_long, 0, "a-rather-long-name", "VALUE", "pushed along\nthen back"},
    {help, 0, "help", "", "show this help"},
};

TEST(HelpText, EntriesLinedUpAfterTheUsage) {
  EXPECT_EQ(zaf::cli::help_text("Usage: tool [options]\nDoes things.\n", kOptions, ""),
            "Usage: tool [options]\n"
            "Does things.\n"
            "\n"
            "  -o, --output=FILE      where to write\n"
            "                         (- for standard output)\n"
            "  -q, --quiet            say nothing\n"
            "      --a-rather-long-name=VALUE pushed along\n"
            "                         then back\n"
            "      --help             show this help\n");
}

TEST(HelpText, NotesAfterABlankLineAndAnIndentOfOnesOwn) {
  const auto two = std::span(kOptions).first(2);
  EXPECT_EQ(zaf::cli::help_text("Usage: tool\n", two, "Notes.\nMore.\n", 18),
            "Usage: tool\n"
            "\n"
            "  -o, --output=FILE where to write\n"
            "                  (- for standard output)\n"
            "  -q, --quiet     say nothing\n"
            "\n"
            "Notes.\n"
            "More.\n");
}

}  // namespace
