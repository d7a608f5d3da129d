// The documents hold together: README.md stays short enough to read first, and every relative
// link in README.md, CHANGELOG.md and docs/*.md reaches a file and, where it names an anchor, a
// heading of that file (by GitHub's rule for anchors).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// These checks read the documents as plain text and follow links with string searches, with no
// Markdown parser. A file goes through text_of and lines_of; prose_of then strips its code so that
// broken_links sees just the links a reader could click, while anchors_of reads the raw lines of
// the linked file and tracks fences itself. Both name anchors through anchor_of, in the second
// case by way of the headings. The last two tests run these helpers on fixed samples, so the check
// of the real documents rests on rules that are themselves tested.
std::string text_of(const fs::path& path) {
  const zaftest::Bytes bytes = zaftest::read_file(path.string());
  return std::string(bytes.begin(), bytes.end());
}

// A final newline adds no empty line: "a\n" gives one line, "a\n\nb" gives three, and an empty
// text gives none. The README's line limit counts by this rule.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A heading's anchor as GitHub makes it: lower case, each space a '-', punctuation other than
// '-' and '_' dropped (bytes of other scripts are kept).
std::string anchor_of(const std::string& heading) {
  std::string anchor;
  // The byte must be unsigned: std::isalnum and std::tolower are undefined for negative values,
  // which bytes from 0x80 up would be where char is signed.
  for (const unsigned char c : heading) {
    if (c == ' ')
      anchor += '-';
    else if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_')
      anchor += static_cast<char>(std::tolower(c));
  }
  return anchor;
}

// A Markdown text without its code: fenced and indented blocks, then code spans.
std::string prose_of(const std::string& text) {
  std::string prose;
  bool fenced = false, in_block = false, blank_before = true;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      blank_before = false;
      continue;
    }
    if (fenced) continue;
    // An indented line counts as code just after a blank line, at the start of the text or inside
    // a block already begun. Otherwise it is the wrapped line of a paragraph or list item, whose
    // links must still be checked.
    if (line.rfind("    ", 0) == 0 && (blank_before || in_block)) {
      in_block = true;
      continue;
    }
    in_block = false;
    blank_before = line.empty();
    // The newline added to each line also guarantees that a run of backticks is followed by some
    // other character, so the search that measures the run below finds an end.
    prose += line + "\n";
  }
  std::string out;
  for (size_t at = 0; at < prose.size();) {
    if (prose[at] != '`') {
      out += prose[at++];
      continue;
    }
    // A span closes with as many backticks as opened it, so the length of the opening run is
    // measured first: two in "`` [two](ticks.md) ``".
    const size_t ticks = prose.find_first_not_of('`', at) - at;
    const size_t close = prose.find(std::string(ticks, '`'), at + ticks);
    // A run that never closes is ordinary text, so the rest is kept and its links are still
    // checked.
    if (close == std::string::npos) {
      out += prose.substr(at);
      break;
    }
    at = close + ticks;
  }
  return out;
}

// The anchors of a Markdown file's headings; a repeated heading gets "-1", "-2", ...
std::set<std::string> anchors_of(const fs::path& file) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  bool fenced = false;
  for (const std::string& line : lines_of(text_of(file))) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    const size_t hashes = line.find_first_not_of('#');
    // The index of the first character that is not '#' is also the heading's level. One to six
    // hashes and then a space make a heading; "#tag", seven hashes, an empty line and a line of
    // hashes alone do not.
    if (fenced || hashes == 0 || hashes == std::string::npos || hashes > 6 || line[hashes] != ' ')
      continue;
    std::string heading = line.substr(hashes + 1);
    while (!heading.empty() && (heading.back() == ' ' || heading.back() == '#')) heading.pop_back();
    const std::string anchor = anchor_of(heading);
    // The count is taken before it is raised, and a new key starts at 0: two headings "Twice" give
    // "twice" and then "twice-1".
    const int n = seen[anchor]++;
    anchors.insert(n == 0 ? anchor : anchor + "-" + std::to_string(n));
  }
  return anchors;
}

// The relative link targets of a Markdown file (images included) that lead nowhere, and how
// many relative links it holds.
std::vector<std::string> broken_links(const fs::path& file, int* relative_links = nullptr) {
  // The counter is added to and not reset, so a caller can pass one variable for several files and
  // get the total.
  std::vector<std::string> broken;
  const std::string prose = prose_of(text_of(file));
  for (size_t at = prose.find("]("); at != std::string::npos; at = prose.find("](", at + 2)) {
    const size_t end = prose.find(')', at + 2);
    if (end == std::string::npos) break;
    const std::string target = prose.substr(at + 2, end - at - 2);
    if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
    if (relative_links != nullptr) ++*relative_links;
    const size_t hash = target.find('#');
    const std::string path = target.substr(0, hash);
    // A target that is only an anchor, such as "#b", points into the file itself. Other paths
    // start from the file's own folder: "../docs/a.md" in docs/b.md becomes docs/a.md.
    const fs::path linked = path.empty() ? file : (file.parent_path() / path).lexically_normal();
    // Existence is tested first, so anchors_of is not asked to read a missing file. An anchor on
    // anything but a .md file is broken even when the file is there.
    if (!fs::exists(linked) ||
        (hash != std::string::npos &&
         (linked.extension() != ".md" || anchors_of(linked).count(target.substr(hash + 1)) == 0)))
      broken.push_back(target);
  }
  return broken;
}

std::vector<fs::path> documents() {
  const fs::path source(ZAF_SOURCE_DIR);
  std::vector<fs::path> files = {source / "README.md", source / "CHANGELOG.md"};
  for (const auto& entry : fs::directory_iterator(source / "docs"))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  // Directory order is unspecified, so the files of docs/ are sorted to report failures in a
  // stable order; the first two entries keep their places.
  std::sort(files.begin() + 2, files.end());
  return files;
}

TEST(Docs, ReadmeIsAtMost300Lines) {
  const std::string readme = text_of(fs::path(ZAF_SOURCE_DIR) / "README.md");
  // An empty text would pass the limit below without showing anything.
  ASSERT_FALSE(readme.empty());
  EXPECT_LE(lines_of(readme).size(), 300u);
}

TEST(Docs, EveryRelativeLinkLeadsToAFileAndHeading) {
  // Summed over all the documents. The minimum at the end keeps the test from passing merely
  // because the search found no links.
  int links = 0;
  for (const fs::path& file : documents()) {
    ASSERT_TRUE(fs::exists(file)) << file;
    for (const std::string& target : broken_links(file, &links))
      ADD_FAILURE() << file.filename().string() << ": (" << target << ") leads nowhere";
  }
  // README.md alone points to every file of docs/.
  EXPECT_GE(links, static_cast<int>(documents().size()));
}

TEST(Docs, AnchorsFollowGitHubsRule) {
  const struct {
    const char* heading;
    const char* anchor;
  } cases[] = {
      {"zafmake: from a capture or a video to a finished clip",
       "zafmake-from-a-capture-or-a-video-to-a-finished-clip"},
      {"adpthin, adpthin-plain", "adpthin-adpthin-plain"},
      {"Picture quality, measured", "picture-quality-measured"},
      {"The `--fps` option_name (old)", "the---fps-option_name-old"},
  };
  // In the last case the space gives one '-', the backtick is dropped and "--fps" brings two more,
  // hence "the---fps".
  for (const auto& c : cases) EXPECT_EQ(anchor_of(c.heading), c.anchor) << c.heading;
}

TEST(Docs, BrokenLinksAreFoundAndCodeIsNot) {
  zaftest::TempDir dir;
  fs::create_directory(dir.file("docs"));
  const char* const a =
      "# A title\n\n## Twice\n\n## Twice\n\n"
      "```\n# not a heading\n```\n";
  const char* const b =
      "# B\n\n"
      "[ok](a.md) [ok](a.md#a-title) [ok](a.md#twice-1) [ok](#b)\n"
      "[up](../docs/a.md#twice) [web](https://example.org/x#y)\n"
      "[gone](c.md) [no heading](a.md#not-a-heading)\n"
      "[no heading here](#nowhere) [a picture has none](x.png#y)\n"
      "`[code](span.md)` and `` [two](ticks.md) ``\n\n"
      "    [indented](code.md)\n\n"
      "- a list item, its second line\n"
      "  [wrapped](a.md#twice-2)\n";
  zaftest::write_file(dir.file("docs/a.md"), zaftest::bytes_of(a));
  zaftest::write_file(dir.file("docs/b.md"), zaftest::bytes_of(b));
  // The picture exists, so "x.png#y" can be reported for its anchor alone.
  zaftest::write_file(dir.file("docs/x.png"), zaftest::bytes_of("png"));
  int links = 0;
  EXPECT_EQ(broken_links(fs::path(dir.file("docs/b.md")), &links),
            (std::vector<std::string>{"c.md", "a.md#not-a-heading", "#nowhere", "x.png#y",
                                      "a.md#twice-2"}));
  // Ten are relative: four on the "ok" line, one "up", two on the "gone" line, two on the next and
  // the wrapped one. The web link and the three in code are not counted.
  EXPECT_EQ(links, 10);
}

}  // namespace
