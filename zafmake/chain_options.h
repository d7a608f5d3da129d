// What zafmake's settings ask of the chain, in the chain's own terms, and whether they suit a
// media file.
#pragma once

#include <string>
#include <vector>

#include "chain/plan.h"
#include "zafmake/command_line.h"

namespace zafmake {

// The chain's options for a capture, or for the capture kommake made from a media file: its
// four-grey pictures need kom2zaf's defaults; its 256-colour ones (--colour) take the levels,
// 0 and 0 unless given, and the weights; its piece is cut by kommake, not trimmed after.
zaf::chain::Options chain_options(const Settings& settings, bool from_media = false);

// Whether the settings suit a media file: the four greys' luma levels, 0 and 0 unless given,
// leave a range between them. False with the reason in error.
bool media_settings_valid(const Settings& settings, std::string& error);

}  // namespace zafmake
