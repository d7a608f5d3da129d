// A library under SDL's run-time name with none of SDL's functions, for the tests of when
// kom2zaf loads SDL: it says so on standard error as it is loaded.
#pragma once

namespace previewtest {

constexpr char kFakeSdlLoaded[] = "[fake SDL library loaded]\n";

}  // namespace previewtest
