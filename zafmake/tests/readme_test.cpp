// The examples of README.md and docs/*.md run as written: every indented block that begins
// with a komgen command (not its synopsis) runs as a shell script (with the built programs on
// PATH) in a fresh folder, and must succeed line by line. The chain typed by hand gives what
// zafmake makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

// The indented code blocks of a Markdown text, as their lines without the indent.
std::vector<std::vector<std::string>> code_blocks(const std::string& text) {
  std::vector<std::vector<std::string>> blocks;
  std::vector<std::string> block;
  bool blank_before = true;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("    ", 0) == 0 && (blank_before || !block.empty())) {
      block.push_back(line.substr(4));
      continue;
    }
    if (!block.empty()) blocks.push_back(block);
    block.clear();
    blank_before = line.empty();
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

// The code blocks of README.md, then of each docs/*.md in name order.
std::vector<std::vector<std::string>> document_blocks() {
  const std::filesystem::path source(ZAF_SOURCE_DIR);
  std::vector<std::filesystem::path> documents;
  for (const auto& entry : std::filesystem::directory_iterator(source / "docs"))
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  std::sort(documents.begin(), documents.end());
  documents.insert(documents.begin(), source / "README.md");
  std::vector<std::vector<std::string>> blocks;
  for (const std::filesystem::path& document : documents) {
    const zaftest::Bytes bytes = zaftest::read_file(document.string());
    for (std::vector<std::string>& block : code_blocks(std::string(bytes.begin(), bytes.end())))
      blocks.push_back(std::move(block));
  }
  return blocks;
}

TEST(Readme, ExamplesRunAsWritten) {
  int examples = 0;
  for (const std::vector<std::string>& block : document_blocks()) {
    // Command synopses ("komgen [options] ...") are not examples.
    if (block.front().rfind("komgen", 0) != 0 || block.front().find('[') != std::string::npos)
      continue;
    ++examples;
    zaftest::TempDir dir;
    std::string script = "set -e\nexport PATH='" + zaftest::bin_dir() + "':\"$PATH\"\n";
    for (const std::string& line : block) script += line + "\n";
    zaftest::write_file(dir.file("example.sh"), zaftest::bytes_of(script));
    int status = -1;
    const std::string out = zaftest::shell_output(
        "cd '" + dir.path() + "' && bash -x example.sh 2>&1 </dev/null", &status);
    EXPECT_EQ(status, 0) << block.front() << " ...:\n" << out;
    if (block.size() > 2 && block[2].rfind("zafcv -M2 sample clip4", 0) == 0) {
      // The chain by hand and zafmake, on the same capture.
      const zaftest::RunResult r = zaftest::run_program(
          "zafmake", {"-q", "-o", "made.ZAF", "--filter", "average", "sample.kom"}, dir.path());
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_FALSE(zaftest::read_file(dir.file("final.ZAF")).empty());
      EXPECT_EQ(zaftest::read_file(dir.file("made.ZAF")), zaftest::read_file(dir.file("final.ZAF")));
    }
  }
  EXPECT_GE(examples, 2) << "the typical runs of the chain and of zafmake";
}

}  // namespace
