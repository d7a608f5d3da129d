// What zafmake's settings ask of the chain, in the chain's own terms.
#pragma once

#include "chain/plan.h"
#include "command_line.h"

namespace zafmake {

zaf::chain::Options chain_options(const Settings& settings);

}  // namespace zafmake
