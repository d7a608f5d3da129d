// The preview keeps its state (kept mode, whether it is on, last slot) for one run of the
// program. Tests that run many sessions in one process start each from a fresh state.
#pragma once

namespace preview {

void reset_state();

}  // namespace preview
