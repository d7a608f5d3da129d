// The libraries' logged faults reach the watch of the reader whose work logged them: a
// reader on a thread of its own beside another, and a watch inside another on one thread.
#include <gtest/gtest.h>

#include <thread>

#include "media/av_handles.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using media::LibraryErrorWatch;

TEST(LibraryErrorWatch, AThreadWatchedOnItsOwnIsNotHeardByTheProcess) {
  media::quiet_library_logs();
  const LibraryErrorWatch process;
  std::string heard_there;
  std::thread other([&] {
    const LibraryErrorWatch own(LibraryErrorWatch::Scope::this_thread);
    av_log(nullptr, AV_LOG_ERROR, "fault of the other thread\n");
    heard_there = own.first();
  });
  other.join();
  EXPECT_EQ(heard_there, "fault of the other thread");
  EXPECT_FALSE(process.seen());
  // A thread that is not watched on its own (a decoder's worker) is heard by the process.
  std::thread worker([] { av_log(nullptr, AV_LOG_ERROR, "fault of a worker\n"); });
  worker.join();
  EXPECT_EQ(process.first(), "fault of a worker");
}

TEST(LibraryErrorWatch, AnInnerWatchGivesTheThreadBackToTheOuterOne) {
  media::quiet_library_logs();
  const LibraryErrorWatch process;
  std::thread other([] {
    const LibraryErrorWatch outer(LibraryErrorWatch::Scope::this_thread);
    {
      const LibraryErrorWatch inner(LibraryErrorWatch::Scope::this_thread);
      av_log(nullptr, AV_LOG_ERROR, "inside\n");
      EXPECT_EQ(inner.first(), "inside");
    }
    EXPECT_FALSE(outer.seen()) << "what the inner watch heard is its own";
    av_log(nullptr, AV_LOG_ERROR, "after\n");  // heard by the outer watch, not the process
    EXPECT_EQ(outer.first(), "after");
  });
  other.join();
  EXPECT_FALSE(process.seen());
}

}  // namespace
