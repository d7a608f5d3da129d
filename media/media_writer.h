// Writing a media file with the media libraries: pictures scaled and converted to the
// encoder's format, signed 16-bit mono sound resampled to the encoder's rate, both
// encoded and muxed into the container that the file name's extension names.
//
// Encoders by container, the first one present is used (a later one is a fallback, and
// is reported as such in notes()):
//   .mp4        libx264, mpeg4            aac
//   .mkv        libx264, libvpx-vp9, mpeg4  libopus, aac, libvorbis
//   .webm       libvpx-vp9, libvpx        libopus, libvorbis
//   .gif        gif                       (no sound)
//   .wav        (no picture)              pcm_s16le
// and, as sources for tests only (container_known refuses them: no tool exports them):
//   .avi        mpeg4                     pcm_s16le
//   .ogg        libtheora, libvpx         libvorbis, libopus
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "media/av_handles.h"

namespace media {

// Whether name's extension names a container the writer knows; if not, why not.
bool container_known(const std::string& name, std::string& error);

// A GIF holds each frame's delay in hundredths of a second, and browsers stretch a delay
// under 2 of them to 10: it shows at most 50 frames a second.
constexpr int kMostGifFrameRate = 50;

// The most frames a second the container that name's extension gives shows every frame
// of, in time; 0 when it has no such limit (or is not known).
int most_frame_rate(const std::string& name);

// Whether the container name's extension names holds pictures (not a .wav); false for
// one not known.
bool container_holds_pictures(const std::string& name);

struct WriterSettings {
  // Pictures as given to write_picture: packed rows of this size and pixel format.
  int picture_width = 0, picture_height = 0;
  AVPixelFormat picture_format = AV_PIX_FMT_RGBA;
  // Pictures as stored (square pixels); 0 x 0 keeps the size given.
  int width = 0, height = 0;
  int scale_flags = SWS_BICUBIC;  // SWS_POINT keeps hard pixel edges
  AVRational frame_rate = {0, 1};  // 0: no picture stream
  int sample_rate = 0;             // of the sound given to write_sound; 0: no sound stream
  // The picture encoder, when it must be one the container takes other than its first.
  const char* video_encoder = nullptr;
  int b_frames = -1;  // pictures between reference ones, up to; -1: the encoder's choice
};

class MediaWriter {
 public:
  MediaWriter() = default;
  MediaWriter(const MediaWriter&) = delete;
  MediaWriter& operator=(const MediaWriter&) = delete;

  // Starts writing to out, an open stream, in the container that name's extension gives.
  // A container that holds no sound (GIF) gets none. False with a reason in error.
  bool open(std::FILE* out, const std::string& name, const WriterSettings& settings, std::string& error);

  bool has_picture() const { return bool(video_); }
  bool has_sound() const { return bool(audio_); }
  const std::string& video_encoder() const { return video_encoder_; }
  const std::string& audio_encoder() const { return audio_encoder_; }
  // Encoders that were missing and what was taken in their place, one line each.
  const std::vector<std::string>& notes() const { return notes_; }

  // One picture, in the settings' size and format, tightly packed.
  bool write_picture(std::span<const uint8_t> pixels, std::string& error);
  // Sound samples in order; any number at a time.
  bool write_sound(std::span<const int16_t> samples, std::string& error);
  // Drains the encoders and finishes the container. The stream stays open.
  bool finish(std::string& error);

 private:
  // The first of candidates that is present, with its context and a frame allocated.
  const AVCodec* start_encoder(const char* const* candidates, const char* kind, Codec& codec,
                               Frame& frame, std::string& encoder_name, std::string& error);
  bool open_video(const char* const* candidates, const WriterSettings& settings, std::string& error);
  bool open_audio(const char* const* candidates, const WriterSettings& settings, std::string& error);
  bool encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& error);
  bool resample(std::span<const int16_t> samples, std::string& error);
  bool encode_sound_frames(bool last, std::string& error);

  Io io_;  // declared before format_: the container is freed first
  OutputFormat format_;
  Codec video_, audio_;
  AVStream* video_stream_ = nullptr;
  AVStream* audio_stream_ = nullptr;
  Scaler scaler_;
  Resampler resampler_;
  AudioFifo fifo_;
  Frame picture_, sound_;
  Packet packet_;
  std::vector<uint8_t> converted_;  // resampled mono sound: one plane in any sample format
  WriterSettings settings_;
  int64_t pictures_written_ = 0, samples_written_ = 0;
  std::string video_encoder_, audio_encoder_;
  std::vector<std::string> notes_;
};

}  // namespace media
