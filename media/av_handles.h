// Owning handles for the media libraries' objects: each one a std::unique_ptr that frees
// with the library's own function, so every path out of a function frees what it made.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace media {

struct InputFormatFree {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
// Output goes through the writer's own I/O context, which it frees itself.
struct OutputFormatFree {
  void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};
struct IoFree {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ResamplerFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct AudioFifoFree {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using InputFormat = std::unique_ptr<AVFormatContext, InputFormatFree>;
using OutputFormat = std::unique_ptr<AVFormatContext, OutputFormatFree>;
using Io = std::unique_ptr<AVIOContext, IoFree>;
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Scaler = std::unique_ptr<SwsContext, ScalerFree>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFree>;
using AudioFifo = std::unique_ptr<AVAudioFifo, AudioFifoFree>;

// The libraries' text for an error code ("Invalid data found when processing input").
std::string av_error_text(int code);

// The libraries print their own diagnostics on standard error; the tools report each
// failure once in their own words, so only fatal library messages are let through.
void quiet_library_logs();

// A decoder's packets are told apart in what the libraries log by a tag (1 or more) set on
// its context before each packet is sent; its threads keep the tag of the packet each one
// decodes. What a tagged decoder logs is not a fault of reading but damage of that packet.
void tag_packet(AVCodecContext& codec, uint64_t tag);

// Some faults the libraries get over without returning an error (a file that ends inside
// a cluster, a picture that does not decode whole), and only log them. While a watch
// lives, the first such error message is kept (without its newline), and the tags of the
// packets a tagged decoder complained of, each with its first complaint. What the other
// codec contexts log (the parsers a demuxer runs) is neither: their decoder's own word on
// the same packet counts.
class LibraryErrorWatch {
 public:
  // What a watch hears: the messages of every thread (the decoders' own threads included)
  // but those watched on their own, or only those of the thread it lives on, for a reader
  // whose libraries do all their work on that thread beside another reader.
  enum class Scope { process, this_thread };
  struct Heard;  // what a watch has heard

  // A watch of this thread inside another one hears for it until it ends; what it hears
  // is its own, not the outer one's.
  explicit LibraryErrorWatch(Scope scope = Scope::process);
  ~LibraryErrorWatch();
  LibraryErrorWatch(const LibraryErrorWatch&) = delete;
  LibraryErrorWatch& operator=(const LibraryErrorWatch&) = delete;
  // A fault of reading, and the first one's words.
  bool seen() const;
  std::string first() const;
  // Whether the decoder complained of the packet tagged tag; every packet complained of,
  // by tag, with the decoder's first words on it.
  bool damaged(uint64_t tag) const;
  std::map<uint64_t, std::string> damage() const;

 private:
  Heard& heard() const;

  Scope scope_;
  Heard* outer_;  // what the watch of this thread it stands inside hears, if any
  std::unique_ptr<Heard> own_;  // a watch of this thread's record
};

}  // namespace media
