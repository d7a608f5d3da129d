/*
 * Builds the media files on the first media_file call and keeps their bytes in a map for the rest
 * of the test run. Short chains start from the standard good.kom and good.z5; a longer one makes a
 * new capture into a clip, then turns that into each container and back into a capture.
 */
#include "tests/badinput/media_files.h"

#include <gtest/gtest.h>

#include "tests/support/process.h"

namespace badinput {

namespace {

Files make_media_files() {
  zaftest::TempDir dir;
  auto step = [&](const std::string& program, const std::vector<std::string>& args) {
    const zaftest::RunResult r = zaftest::run_program(program, args, dir.path());
    if (r.status != 0) ADD_FAILURE() << program << " failed: " << r.out << r.err;
  };
  zaftest::write_file(dir.file("good.kom"), standard_file("good.kom"));
  // No -o is given here, yet good.zaf is read back below, so this relies on zafmake's default
  // output name.
  step("zafmake", {"-q", "good.kom"});
  zaftest::write_file(dir.file("good.z5"), standard_file("good.z5"));
  step("zafplay", {"--wav=good.wav", "good.z5"});
  step("komgen", {"-n", "20", "-b", "520", "-r", "3", "-o", "long.kom"});
  step("zafmake", {"-q", "-o", "long.zaf", "long.kom"});
  Files files;
  for (const char* name : {"good.zaf", "good.wav", "long.kom", "long.zaf"}) files[name] = zaftest::read_file(dir.file(name));
  // For "mp4" the names are long.mp4 and long-mp4.kom; kommake needs the video that zafplay has
  // just written.
  for (const std::string kind : kMediaKinds) {
    const std::string media = "long." + kind, capture = "long-" + kind + ".kom";
    step("zafplay", {"--video=" + media, "--scale=1", "long.zaf"});
    step("kommake", {media, capture});
    files[media] = zaftest::read_file(dir.file(media));
    files[capture] = zaftest::read_file(dir.file(capture));
  }
  return files;
}

}  // namespace

const Bytes& media_file(const std::string& name) {
  static const Files files = make_media_files();
  return file_in(files, name);
}

}  // namespace badinput
