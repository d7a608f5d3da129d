// zafpls's muxer at the build's sample rate (ZAFPLS_SAMPLE_RATE): the ZAF4 clip and the
// 8-bit sound as a stream pair.
#include "fuzz/fuzz_input.h"
#include "zafpls/console_progress.h"
#include "zafpls/mux.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zaf::fuzz::StreamPair streams = zaf::fuzz::split_stream_pair({data, size});
  const zaf::fuzz::MemoryInput clip(streams.first), sound(streams.second);
  (void)zafpls::mux_clip(clip.get(), sound.get(), zaf::fuzz::sink(),
                         zafpls::console_progress(zaf::fuzz::console()), ZAFPLS_SAMPLE_RATE);
  return 0;
}
