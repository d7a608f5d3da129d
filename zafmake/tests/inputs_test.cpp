// From inputs to outputs: each input's output name, and the refusal of two inputs that would
// write one output, whatever the spelling of their names.
#include "zafmake/inputs.h"
#include "zafmake/media_inputs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// The tests build real files in a temporary folder, hand their paths to list_jobs through
// Settings, and compare the resulting jobs one by one with a table. A clash or an empty folder
// does not make list_jobs fail: it returns true and the trouble sits in the error of the job
// concerned, so both the return value and each job are checked. Extensions are tested apart,
// through is_media_name, which needs no files.
struct Planned {
  std::string output, error;  // relative to the test folder
};

// Of two inputs with one output, the first keeps it and the later one carries the error. The cases
// reach such a clash by a second spelling, by a folder that already gave the file, and by equal
// stems sent to one output folder.
TEST(ZafmakeInputs, EachInputItsOwnOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    std::string output;
    std::vector<Planned> planned;
  };
  const Case cases[] = {
      {"beside each input", {"a.kom", "sub/b.KOM"}, "", {{"a.zaf", ""}, {"sub/b.zaf", ""}}},
      {"one file named twice", {"a.kom", "./a.kom"}, "",
       {{"a.zaf", ""}, {"./a.zaf", "@/./a.zaf is the output of @/a.kom already"}}},
      {"a folder's file and the file", {"sub", "sub/b.KOM"}, "out/",
       {{"out/b.zaf", ""}, {"out/b.zaf", "@/out/b.zaf is the output of @/sub/b.KOM already"}}},
      {"one stem in two folders", {"a.kom", "two/a.kom"}, "out/",
       {{"out/a.zaf", ""}, {"out/a.zaf", "@/out/a.zaf is the output of @/a.kom already"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zaftest::TempDir dir;
    for (const char* folder : {"sub", "two"}) fs::create_directory(dir.file(folder));
    for (const char* name : {"a.kom", "sub/b.KOM", "two/a.kom"})
      zaftest::write_file(dir.file(name), zaftest::bytes_of("KOM3"));
    zafmake::Settings settings;
    for (const std::string& input : c.inputs) settings.inputs.push_back(dir.file(input));
    // With no output set, each clip is expected beside its input.
    if (!c.output.empty()) settings.output = dir.file(c.output);
    std::vector<zafmake::Job> jobs;
    std::string error;
    ASSERT_TRUE(zafmake::list_jobs(settings, jobs, error)) << error;
    // Fatal on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(jobs.size(), c.planned.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
      std::string expected_error = c.planned[i].error;  // '@' stands for the test folder
      for (size_t at; (at = expected_error.find('@')) != std::string::npos;)
        expected_error.replace(at, 1, dir.path());
      // The paths are compared in normal form, so "./a.zaf" and "a.zaf" agree here. The error text
      // below is compared exactly and must keep the spelling the input was given in.
      EXPECT_EQ(fs::path(jobs[i].output).lexically_normal(),
                fs::path(dir.file(c.planned[i].output)).lexically_normal()) << i;
      EXPECT_EQ(jobs[i].error, expected_error) << i;
    }
  }
}

TEST(ZafmakeInputs, MediaFilesAreKnownByTheirExtensionInAnyCase) {
  for (std::string_view ext : zafmake::kMediaExtensions) {
    std::string upper(ext);
    // The cast matters because std::toupper is undefined for a negative char.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(zafmake::is_media_name("a/clip." + std::string(ext))) << ext;
    EXPECT_TRUE(zafmake::is_media_name("clip.x." + upper)) << upper;
  }
  // Just the last extension of the file name counts: "clip.mp4.part" ends in another one, "mp4"
  // has no dot, and in ".mp4/x" the extension belongs to the folder.
  for (const char* name : {"clip.kom", "notes.txt", "mp4", "clip.mp4.part", "clip.", "song.mp3", ".mp4/x"})
    EXPECT_FALSE(zafmake::is_media_name(name)) << name;
}

// A folder gives its captures and media files, sorted (with -r those below too); the other
// files, and names that lead to no file (a link in a loop, a link to nothing), are noted as
// skipped; a capture and a video of one stem write one output and clash.
TEST(ZafmakeInputs, FoldersGiveCapturesAndMediaFiles) {
  zaftest::TempDir dir;
  fs::create_directories(dir.file("in/sub"));
  // The files hold just "x", yet a.kom and the videos are expected as jobs without errors: listing
  // goes by name, not by content.
  for (const char* name : {"in/b.MP4", "in/a.kom", "in/c.webm", "in/notes.txt", "in/sub/d.mkv",
                           "in/sub/readme"})
    zaftest::write_file(dir.file(name), zaftest::bytes_of("x"));
  // This link names itself and the next one names nothing. Both have a media extension, so their
  // names alone would let them in; they are skipped because following them fails.
  fs::create_symlink("loop.mp4", dir.file("in/loop.mp4"));
  fs::create_symlink("nowhere", dir.file("in/sub/gone.mkv"));
  const std::string other = "neither a capture (.kom) nor a media file by its name";
  const std::pair<std::string, std::string> loop = {"in/loop.mp4",
                                                    "Too many levels of symbolic links"};
  struct Case {
    bool recursive;
    std::vector<std::string> inputs;
    std::vector<std::pair<std::string, std::string>> skipped;
  };
  // Without recursion the folder "sub" is passed over without a note; with it, the entries below
  // join both the jobs and the notes.
  for (const Case& c :
       {Case{false, {"in/a.kom", "in/b.MP4", "in/c.webm"}, {loop, {"in/notes.txt", other}}},
        Case{true, {"in/a.kom", "in/b.MP4", "in/c.webm", "in/sub/d.mkv"},
             {loop,
              {"in/notes.txt", other},
              {"in/sub/gone.mkv", "No such file or directory"},
              {"in/sub/readme", other}}}}) {
    SCOPED_TRACE(c.recursive);
    zafmake::Settings settings;
    settings.recursive = c.recursive;
    settings.inputs = {dir.file("in")};
    settings.output = dir.file("out/");
    std::vector<zafmake::Job> jobs;
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(zafmake::list_jobs(settings, jobs, error, &notes)) << error;
    ASSERT_EQ(jobs.size(), c.inputs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(jobs[i].input, dir.file(c.inputs[i]));
      EXPECT_EQ(jobs[i].error, "");
    }
    // The last job shows how outputs are laid out: a file found in a subfolder keeps that
    // subfolder under the output folder.
    EXPECT_EQ(jobs.back().output, dir.file(c.recursive ? "out/sub/d.zaf" : "out/c.zaf"));
    ASSERT_EQ(notes.size(), c.skipped.size());
    for (size_t i = 0; i < notes.size(); ++i)
      EXPECT_EQ(notes[i], dir.file(c.skipped[i].first) + ": skipped: " + c.skipped[i].second);
  }

  // Now b.kom and b.MP4 share the output b.zaf. Names sort by byte, and 'M' comes before 'k', so
  // the video is job 1 and keeps the output while the capture, job 2, gets the error.
  zaftest::write_file(dir.file("in/b.kom"), zaftest::bytes_of("KOM3"));
  zafmake::Settings settings;
  settings.inputs = {dir.file("in")};
  std::vector<zafmake::Job> jobs;
  std::string error;
  ASSERT_TRUE(zafmake::list_jobs(settings, jobs, error)) << error;
  ASSERT_EQ(jobs.size(), 4u);
  EXPECT_EQ(jobs[1].input, dir.file("in/b.MP4"));
  EXPECT_EQ(jobs[1].error, "");
  EXPECT_EQ(jobs[2].input, dir.file("in/b.kom"));
  EXPECT_EQ(jobs[2].error, dir.file("in/b.zaf") + " is the output of " + dir.file("in/b.MP4") + " already");

  fs::create_directory(dir.file("empty"));
  zaftest::write_file(dir.file("empty/notes.txt"), zaftest::bytes_of("x"));
  settings.inputs = {dir.file("empty")};
  // Emptied so that the count below cannot include jobs from the call before.
  jobs.clear();
  ASSERT_TRUE(zafmake::list_jobs(settings, jobs, error)) << error;
  // A folder with nothing to convert still yields one job, which exists to carry the message.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].error, "no captures or media files in this folder");
}

}  // namespace
