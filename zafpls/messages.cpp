/*
 * Maps each way a mux can fail to the one line of text the user sees. Texts special to this
 * program are constants here, while the wrong-magic text is the shared zaf::kNotZaf4.
 */
#include "zafpls/messages.h"

namespace zafpls {

namespace {

// ファイルが壊れています。
constexpr const char* kBrokenFile =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7"
    "\x81\x42";
// 書き込み出来ません。
constexpr const char* kCannotWrite =
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x8f\x6f\x97\x88\x82\xdc\x82\xb9\x82\xf1\x81\x42";

constexpr const char* kShortHeader = "ZAF4 header is cut short.";
constexpr const char* kNoFrameRate = "Frame rate is 0: cannot cut the sound into frames.";

}  // namespace

const char* message_for(MuxStatus status) {
  // With no default case, ok and a value outside the enum both end at the empty string.
  switch (status) {
    case MuxStatus::ok: break;
    case MuxStatus::bad_magic: return zaf::kNotZaf4;
    case MuxStatus::short_header: return kShortHeader;
    case MuxStatus::no_frame_rate: return kNoFrameRate;
    case MuxStatus::broken_record: return kBrokenFile;
    case MuxStatus::write_failed: return kCannotWrite;
  }
  return "";
}

}  // namespace zafpls
