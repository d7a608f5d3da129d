// Reading a media file with the media libraries: the best picture stream decoded frame by
// frame, and the best sound stream decoded, mixed to mono and resampled to a chosen rate
// (by the capture core's resampler, capture/sound_resampler.h).
// Times are seconds from the start of the file.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/sound_resampler.h"
#include "capture/source_geometry.h"
#include "media/av_handles.h"
#include "media/memory_input.h"
#include "media/stream_end.h"

namespace media {

struct MediaInfo {
  bool has_video = false;
  bool has_audio = false;
  double duration = 0;      // seconds; 0 when the file does not say
  double frame_rate = 0;    // the picture stream's frame rate; 0 when unknown
  int width = 0, height = 0;
  double pixel_aspect = 1;  // width over height of one source pixel on its screen
  zaf::capture::StatedTurn turn;  // the picture stream's display matrix, if it has one
};

// Receives each decoded picture with its presentation time. Returns false to stop.
using PictureSink = std::function<bool(const AVFrame& picture, double time)>;

// Receives the sound as signed 16-bit mono samples at the chosen rate, in order and
// without gaps; time is that of the first sample of the first call. Returns false to stop.
using SoundSink = std::function<bool(std::span<const int16_t> samples, double time)>;

// How the picture decoder may work; the pictures it gives are the same either way.
struct DecodeSpeed {
  bool threads = true;       // the decoder's frame and slice threads, as many as it likes
  bool skip_unshown = true;  // pictures that skip_pictures says are replaced, left undecoded
  // False for a second reader of the same file that takes its sound alone: the picture
  // stream's packets are still read and counted (its end checks hold), never decoded.
  bool pictures = true;
};

// What the decoders got over in a decode: picture packets they refused or complained of
// (a picture concealed is given as the decoder made it; one that gives none leaves the
// one before it in its place) and sound frames that did not decode, silence of their
// length in their place. Sound packets left out after a seek, until one decodes, are not
// counted.
struct DecodeFaults {
  int64_t picture_packets = 0;   // read
  int64_t pictures_damaged = 0;
  std::string first_picture_fault;  // the decoder's words on the first
  int64_t sound_frames = 0;      // decoded or dropped
  int64_t sound_dropped = 0;
};

// "3 of 270 picture packets damaged; 1 of 421 sound frames dropped (silence)", without a
// part of which nothing was; empty when neither was.
std::string faults_text(const DecodeFaults& faults);

// Whether a picture due at later, coming next after one due at time, takes its place in
// every frame, so that the one at time need not be decoded.
using PictureSkip = std::function<bool(double time, double later)>;

class MediaReader {
 public:
  // Opens the file at path ("-": standard input) and finds its streams. False with a reason
  // in error (no file name).
  bool open(const std::string& path, std::string& error, DecodeSpeed speed = {});
  // Opens a whole file held in memory, read through the libraries' custom I/O; the bytes
  // must outlive the reader. As open.
  bool open_memory(std::span<const uint8_t> bytes, std::string& error, DecodeSpeed speed = {});

  const MediaInfo& info() const { return info_; }

  // From the next decode on, a picture that replaced says is replaced by a later one is
  // left undecoded where the codec can leave it out alone (a picture no other one is
  // predicted from, in H.264 and MPEG-4 video in MP4, MOV, MKV or WebM files, when the speed
  // opened with allows it).
  // The pictures given to the sink are then exactly those it would show of a full decode.
  void skip_pictures(PictureSkip replaced) { replaced_ = std::move(replaced); }

  // Decodes from start seconds on (seeking back to the nearest point before it where the
  // format allows; earlier frames still arrive and are for the sinks to drop) until the
  // end or a sink stops it. Sound goes to sound at sample_rate; sample_rate 0 skips it.
  // Opened without pictures, picture is never called.
  // False with a reason in error on a read failure, where nothing of the pictures decodes,
  // or where nothing of the sound does. Damage the decoders get over is counted in
  // faults(); a sound frame that does not decode with none after it that does is the end
  // of a file that ends early, as the failure it was, or one more frame dropped in a file
  // that is whole. A file read to its end that holds less than its container states
  // (stream_end.h) decodes, with damage() saying so.
  bool decode(double start, int sample_rate, const PictureSink& picture, const SoundSink& sound,
              std::string& error);

  // With true, a read or decode that fails partway (a file cut short) ends the decoding as
  // the end of the file would, what came before it kept, and damage() says why.
  void take_damaged(bool take) { take_damaged_ = take; }
  // After decode: empty for a file that held all it states, else what is missing.
  const std::string& damage() const { return damage_; }
  const DecodeFaults& faults() const { return faults_; }

 private:
  // The rest of open, once raw (an allocated context) is opened on url.
  bool open_input(AVFormatContext* raw, const std::string& url, const char* protocols,
                  std::string& error);
  bool open_decoder(int stream, Codec& codec, DecodeSpeed speed, std::string& error);
  // Seeks to the nearest point before target (the streams' clock, AV_TIME_BASE units)
  // from which the pictures decode, reading into read the packets up to the picture
  // stream's first key picture after it (read_status: the last read's). A format that
  // seeks by time alone (an MPEG program stream) may land past the key picture target
  // needs, which the first one read is then later than: the seek is made again 1 s
  // earlier, then 2, 4..., at the file's start at the latest. False where it cannot seek.
  bool seek_before(int64_t target, std::deque<Packet>& read, int& read_status);
  bool can_skip() const;
  void mark_skippable(const AVPacket& packet, const std::deque<Packet>& ahead);
  bool send(AVCodecContext* codec, const AVPacket* packet, int stream, int sample_rate,
            const PictureSink& picture, const SoundSink& sound, bool& stop, std::string& error);
  // A packet the decoder refused (code r): a damaged picture, or a sound frame dropped.
  void refused(bool video, const AVPacket* packet, int r);
  // A decoded sound frame, after the silence of the frames dropped before it.
  bool take_sound(const AVFrame& frame, int sample_rate, const SoundSink& sound, bool& stop,
                  std::string& error);
  bool give_silence(int sample_rate, const SoundSink& sound, bool& stop, std::string& error);
  bool resample(const AVFrame* frame, int sample_rate, const SoundSink& sound, bool& stop,
                std::string& error);
  // The sound frames dropped with none decoded after them, at the end of the decoding.
  bool settle_dropped_sound(bool ends_early, int sample_rate, const SoundSink& sound, bool& stop,
                            std::string& error);
  void tally_faults();
  // Why nothing of the pictures decodes: the decoder's first words, or its first refusal.
  std::string picture_failure() const;
  double seconds(int64_t pts, int stream) const;
  void count_picture(const AVPacket& packet);
  // A file found damaged: false with what in error, or with take_damaged_ true, noted.
  bool damaged(const std::string& what, std::string& error);

  DecodeSpeed speed_;
  PictureSkip replaced_;
  int pictures_out_ = 0;  // pictures given to the sink in this decode
  // The bytes open_memory reads and the I/O context over them, freed after format_.
  MemoryFile memory_;
  Io memory_io_;
  InputFormat format_;
  Codec video_codec_, audio_codec_;
  // The sound: turned into float planes by the library where it comes in another format,
  // then mixed to mono and resampled by the capture core.
  Resampler converter_;
  std::optional<zaf::capture::SoundResampler> mono_;
  std::vector<float> converted_, resampled_;
  std::vector<const float*> planes_;
  Frame frame_;
  int video_stream_ = -1, audio_stream_ = -1;
  int sound_in_rate_ = 0, sound_in_format_ = 0, sound_in_channels_ = 0;
  std::vector<int16_t> sound_buffer_;
  bool sound_started_ = false;
  bool sound_found_ = true;  // false after a seek until a sound frame decodes
  // The decoding's watch, while it runs, and the tags of the packets sent: a picture's
  // even, a sound frame's odd.
  LibraryErrorWatch* watch_ = nullptr;
  uint64_t packets_sent_ = 0;
  int64_t pictures_complained_ = 0, picture_refusals_ = 0;
  std::string first_refusal_;  // the words of the decoder's first refusal of a picture
  // Sound frames dropped and not yet given as silence, their samples at the decoder's
  // rate, and the first one's failure; the shape (format, rate, layout) silence is given in.
  int64_t drops_pending_ = 0, silence_pending_ = 0;
  std::string drop_fault_;
  Frame sound_shape_;
  DecodeFaults faults_;
  double origin_ = 0;  // seconds of the streams' clock that are time 0
  double sound_time_ = 0;
  PictureTally pictures_read_;
  bool take_damaged_ = false;
  std::string damage_;
  MediaInfo info_;
};

}  // namespace media
