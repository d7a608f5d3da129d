// Media files for the rows of kommake, zafmake and zafplay, made once by the programs:
// zafmake's clip of good.kom ("good.zaf"), zafplay's WAV of good.z5 ("good.wav"); a 2-second capture (20 frames at 10 fps) made into a clip
// by zafmake, and that clip as video files by zafplay; and kommake's capture of each.
#pragma once

#include <string>

#include "tests/badinput/matrix.h"

namespace badinput {

// The containers made: each "long.EXT", with kommake's capture of it as "long-EXT.kom".
constexpr const char* kMediaKinds[] = {"mp4", "mkv", "webm", "gif"};

// The bytes of "good.zaf", "good.wav", "long.kom", "long.zaf", a media file or a capture of one.
const Bytes& media_file(const std::string& name);

}  // namespace badinput
