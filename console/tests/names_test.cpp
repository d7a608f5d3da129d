// Name rules: default extension, output name and the ".KOM" fallback.
#include "console/names.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"

namespace {

TEST(Names, DefaultExtensionLooksAtLastPathElementOnly) {
  // A dot in a folder part is no extension, with either separator, so "A.B\\OUT" still gets one. A
  // trailing dot counts as an extension, so "OUT." stays, and an empty last element becomes the
  // bare extension.
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"clip", "clip.ZAF"},         {"a.dat", "a.dat"},         {"OUT.", "OUT."},
      {"A.B\\OUT", "A.B\\OUT.ZAF"}, {"dir.x/out", "dir.x/out.ZAF"}, {"C:clip", "C:clip.ZAF"},
      {"x/", "x/.ZAF"},             {"", ".ZAF"},
  };
  for (const Case& c : cases) EXPECT_EQ(zaf::with_default_extension(c.name, ".ZAF"), c.expected);
}

TEST(Names, OutputNameLandsInCurrentFolder) {
  // Only the last extension is replaced, so "c.d.KOM" gives "c.d.PCM", and a name ending in a
  // separator leaves just the extension.
  struct Case {
    const char* input;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"D:\\CAP\\TAKE1.KOM", ".ZAF", "TAKE1.ZAF"},
      {"A:DIR.X\\CLIP", ".ZAF", "CLIP.ZAF"},
      {"clip.KOM", ".ZAF", "clip.ZAF"},
      {"clip", ".PCM", "clip.PCM"},
      {"/tmp/a.b/c.d.KOM", ".PCM", "c.d.PCM"},
      {"some/dir/", ".ZAF", ".ZAF"},
  };
  for (const Case& c : cases) EXPECT_EQ(zaf::output_name_for(c.input, c.ext), c.expected);
}

TEST(Names, KomFallbackPrefersTheNameAsGiven) {
  zaftest::TempDir dir;
  std::string opened;
  // Neither "clip" nor "clip.KOM" exists yet, so there is nothing to open under either name.
  EXPECT_EQ(zaf::open_kom_input(dir.file("clip"), opened), nullptr);

  zaftest::write_file(dir.file("clip.KOM"), {1});
  std::FILE* f = zaf::open_kom_input(dir.file("clip"), opened);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(opened, dir.file("clip.KOM"));
  fclose(f);

  zaftest::write_file(dir.file("clip"), {2});
  f = zaf::open_kom_input(dir.file("clip"), opened);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(opened, dir.file("clip"));
  // The byte tells the two files apart: 2 is in "clip", 1 in "clip.KOM".
  EXPECT_EQ(getc(f), 2);
  fclose(f);

  // ".KOM" is appended whatever extension the name has.
  zaftest::write_file(dir.file("take.x.KOM"), {3});
  f = zaf::open_kom_input(dir.file("take.x"), opened);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(opened, dir.file("take.x.KOM"));
  fclose(f);
}

TEST(Names, LongNamesAreKeptWhole) {
  std::string longname(300, 'a');
  // 300 letters and the 4 characters of ".ZAF" make 304.
  EXPECT_EQ(zaf::with_default_extension(longname, ".ZAF").size(), 304u);
  EXPECT_EQ(zaf::output_name_for(longname + ".KOM", ".ZAF"), longname + ".ZAF");
}

TEST(Names, FolderIsNotAnInput) {
  zaftest::TempDir dir;
  std::string opened;
  // On Linux fopen can open a folder for reading, so a null result takes more than a plain fopen.
  EXPECT_EQ(zaf::open_kom_input(dir.path(), opened), nullptr);
}

}  // namespace
