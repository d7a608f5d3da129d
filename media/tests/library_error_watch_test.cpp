// The libraries' logged faults reach the watch of the reader whose work logged them: a
// reader on a thread of its own beside another, and a watch inside another on one thread;
// a decoder's complaints are damage of the packet it was given, not faults.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "media/av_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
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

// A decoder's context with a packet's tag on it logs damage of that packet, from any thread
// the process watch hears (a decoder's worker keeps the tag it was given); each packet once,
// with its first words. A codec context without a tag (a container's parser) is neither
// damage nor a fault; anything else is a fault.
TEST(LibraryErrorWatch, TaggedDecodersLogDamageOfTheirPackets) {
  media::quiet_library_logs();
  const std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
      avcodec_alloc_context3(nullptr), [](AVCodecContext* c) { avcodec_free_context(&c); });
  const std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> parser(
      avcodec_alloc_context3(nullptr), [](AVCodecContext* c) { avcodec_free_context(&c); });
  ASSERT_TRUE(decoder && parser);
  const LibraryErrorWatch watch;
  media::tag_packet(*decoder, 7);
  av_log(decoder.get(), AV_LOG_ERROR, "slice broken\n");
  av_log(decoder.get(), AV_LOG_ERROR, "and then some\n");
  av_log(decoder.get(), AV_LOG_WARNING, "a warning is no damage\n");
  std::thread worker([&] {
    media::tag_packet(*decoder, 8);
    av_log(decoder.get(), AV_LOG_ERROR, "on a worker\n");
  });
  worker.join();
  av_log(parser.get(), AV_LOG_ERROR, "a parser's word\n");
  EXPECT_FALSE(watch.seen());
  EXPECT_TRUE(watch.damaged(7));
  EXPECT_FALSE(watch.damaged(9));
  EXPECT_EQ(watch.damage(), (std::map<uint64_t, std::string>{{7, "slice broken"}, {8, "on a worker"}}));
  av_log(nullptr, AV_LOG_ERROR, "a read fault\n");
  EXPECT_EQ(watch.first(), "a read fault");
}

}  // namespace
