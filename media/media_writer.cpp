/*
 * Writes pictures and mono 16-bit sound into a media file through a caller's FILE, with the
 * container and encoders chosen by the name's extension. open must come first: it sets up the
 * encoders and their streams, then the I/O over the FILE, then writes the header. Pictures go
 * through the scaler straight to their encoder, while sound goes through the resampler into a
 * queue that is cut into encoder frames. Both paths end in encode, which hands the packets to the
 * muxer to interleave. finish must come last, since the resampler, the queue, the encoders and the
 * muxer can all still hold data after the last write.
 */
#include "media/media_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace media {

namespace {

constexpr int kIoBufferBytes = 1 << 16;
// Used where an encoder lists its rates and the input's is not among them.
constexpr int kPreferredSampleRate = 48000;
constexpr int kVariableFrameSize = 1024;  // samples a frame for encoders that take any
constexpr int64_t kSoundBitRate = 96000;   // mono: plenty for 4-bit sound
constexpr int64_t kPictureBitRate = 2000000;  // for encoders without a quality setting

// One row for each file name extension: what open may put in such a file, and with which encoders.
struct Choice {
  const char* extension;
  const char* const* video;  // nullptr-ended candidates; nullptr: no picture stream
  const char* const* audio;
  bool offered = true;       // false: written only as a source for tests, not an export
  int most_frame_rate = 0;   // the most frames a second it shows each frame of; 0: no limit
};

// Candidates stand in order of preference: find_encoder takes the first one the libraries have, so
// moving a name changes the codec of new files.
constexpr const char* kMp4Video[] = {"libx264", "mpeg4", nullptr};
constexpr const char* kMp4Audio[] = {"aac", nullptr};
constexpr const char* kMkvVideo[] = {"libx264", "libvpx-vp9", "mpeg4", nullptr};
constexpr const char* kMkvAudio[] = {"libopus", "aac", "libvorbis", nullptr};
constexpr const char* kWebmVideo[] = {"libvpx-vp9", "libvpx", nullptr};
constexpr const char* kWebmAudio[] = {"libopus", "libvorbis", nullptr};
constexpr const char* kAviVideo[] = {"mpeg4", nullptr};
constexpr const char* kAviAudio[] = {"pcm_s16le", nullptr};
constexpr const char* kOggVideo[] = {"libtheora", "libvpx", nullptr};
constexpr const char* kOggAudio[] = {"libvorbis", "libopus", nullptr};
constexpr const char* kGifVideo[] = {"gif", nullptr};
constexpr const char* kWavAudio[] = {"pcm_s16le", nullptr};

// Fields a row leaves out take their defaults, so a plain row is offered and has no frame rate
// limit. The extensions must be in lower case, as choice_for lowers the name's before comparing.
constexpr Choice kChoices[] = {
    {"mp4", kMp4Video, kMp4Audio},   {"m4v", kMp4Video, kMp4Audio},
    {"mov", kMp4Video, kMp4Audio},   {"mkv", kMkvVideo, kMkvAudio},
    {"webm", kWebmVideo, kWebmAudio}, {"avi", kAviVideo, kAviAudio, false},
    {"ogg", kOggVideo, kOggAudio, false},
    {"gif", kGifVideo, nullptr, true, kMostGifFrameRate}, {"wav", nullptr, kWavAudio},
};

// Goes by what follows the last dot, in any case: "clip.MP4" gives the mp4 row. A name without a
// dot, such as "-", gives nullptr, and so does "dir.d/file", whose "d/file" matches no row. The
// row returned is static, so the pointer stays good.
const Choice* choice_for(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return nullptr;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const Choice& c : kChoices)
    if (ext == c.extension) return &c;
  return nullptr;
}

// A short write is reported as an I/O error, which the I/O context remembers in its error field;
// finish looks there for failures that surface only when its buffer is flushed.
int write_to_file(void* opaque, uint8_t* buffer, int size) {
  auto* f = static_cast<std::FILE*>(opaque);
  return std::fwrite(buffer, 1, size_t(size), f) == size_t(size) ? size : AVERROR(EIO);
}

int64_t seek_in_file(void* opaque, int64_t offset, int whence) {
  auto* f = static_cast<std::FILE*>(opaque);
  // AVSEEK_SIZE is a question about the file's size, not a position, so it must be answered before
  // whence reaches fseek.
  if (whence & AVSEEK_SIZE) return -1;  // unknown; the muxers do without
  // AVSEEK_FORCE is a flag of the library added to whence; fseek knows only the plain SEEK_
  // values, so it is masked out.
  if (std::fseek(f, long(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
  return std::ftell(f);
}

// The first encoder of candidates that this build of the libraries has.
const AVCodec* find_encoder(const char* const* candidates, std::vector<std::string>& notes) {
  for (const char* const* c = candidates; *c != nullptr; ++c) {
    const AVCodec* codec = avcodec_find_encoder_by_name(*c);
    if (codec == nullptr) continue;
    // Falling back is not an error, but it is noted for the caller. A list of one name, as open
    // makes for settings.video_encoder, has no fallback and so leaves no note.
    if (c != candidates)
      notes.push_back(std::string("encoder ") + candidates[0] + " is not available; using " + *c);
    return codec;
  }
  return nullptr;
}

// The picture format to encode in: 4:2:0 where the encoder takes it, else grey for grey
// pictures, else 8-bit colour (GIF), else the encoder's first.
AVPixelFormat pick_pixel_format(const AVCodec* codec, AVPixelFormat input) {
  const AVPixelFormat* formats = codec->pix_fmts;
  if (formats == nullptr) return AV_PIX_FMT_YUV420P;
  // For input that is not grey the middle entry is AV_PIX_FMT_NONE, which can't match: the inner
  // loop stops at the encoder's own AV_PIX_FMT_NONE before comparing it.
  const AVPixelFormat wanted[] = {AV_PIX_FMT_YUV420P, input == AV_PIX_FMT_GRAY8 ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_NONE,
                                  AV_PIX_FMT_RGB8};
  for (AVPixelFormat w : wanted)
    for (const AVPixelFormat* f = formats; *f != AV_PIX_FMT_NONE; ++f)
      if (*f == w) return w;
  return formats[0];
}

// The input's rate if the encoder takes it, else 48000 if listed, else the first listed. With a
// list of 48000, 24000 and 16000, an input of 16000 stays as it is and one of 22050 becomes 48000.
// An encoder without a list is given the input's rate.
int pick_sample_rate(const AVCodec* codec, int input) {
  const int* rates = codec->supported_samplerates;
  if (rates == nullptr) return input;
  int chosen = rates[0];
  for (const int* r = rates; *r != 0; ++r) {
    if (*r == input) return input;
    if (*r == kPreferredSampleRate) chosen = *r;
  }
  return chosen;
}

}  // namespace

// 0 stands both for a format without a limit and for a name of no known format, so it does not
// tell whether the name can be written.
int most_frame_rate(const std::string& name) {
  const Choice* choice = choice_for(name);
  return choice == nullptr ? 0 : choice->most_frame_rate;
}

// Stricter than open: a row that is not offered, such as avi, is refused here.
bool container_known(const std::string& name, std::string& error) {
  const Choice* choice = choice_for(name);
  if (choice != nullptr && choice->offered) return true;
  error = "cannot tell the format from the name; use .mp4, .mkv, .webm, .gif or .wav";
  return false;
}

bool container_holds_pictures(const std::string& name) {
  const Choice* choice = choice_for(name);
  return choice != nullptr && choice->video != nullptr;
}

bool MediaWriter::open(std::FILE* out, const std::string& name, const WriterSettings& settings,
                       std::string& error) {
  settings_ = settings;
  quiet_library_logs();
  // Each side defaults by itself, with no regard to proportion: pictures of 320x200 with width 0
  // and height 400 are written as 320x400.
  if (settings_.width == 0) settings_.width = settings.picture_width;
  if (settings_.height == 0) settings_.height = settings.picture_height;
  const Choice* choice = choice_for(name);
  // Only a missing row stops here, so rows not offered can still be opened; container_known is
  // called for its error text.
  if (choice == nullptr && !container_known(name, error)) return false;
  AVFormatContext* raw = nullptr;
  // The made-up name only lets the library guess the muxer from the lowered extension. No file of
  // that name is opened, as the output goes through the I/O context set below.
  int r = avformat_alloc_output_context2(&raw, nullptr, nullptr, ("x." + std::string(choice->extension)).c_str());
  if (r < 0 || raw == nullptr) {
    error = "no muxer for ." + std::string(choice->extension) + ": " + av_error_text(r);
    return false;
  }
  // Owned from here on, so the early returns below need not free it; raw stays usable as a plain
  // pointer to it.
  format_.reset(raw);

  // A stream needs both a candidate list in the row and a rate from the caller. A gif opened with
  // a sample rate therefore has no sound stream, and write_sound then quietly accepts and drops
  // the samples.
  const bool want_video = choice->video != nullptr && settings.frame_rate.num > 0;
  const bool want_audio = choice->audio != nullptr && settings.sample_rate > 0;
  if (!want_video && !want_audio) {
    error = "nothing to write into a ." + std::string(choice->extension) + " file";
    return false;
  }
  const char* const chosen_video[] = {settings.video_encoder, nullptr};
  // The streams must be made before the header is written, as the header describes them.
  if (want_video && !open_video(settings.video_encoder ? chosen_video : choice->video, settings_, error))
    return false;
  if (want_audio && !open_audio(choice->audio, settings_, error)) return false;

  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) {
    error = "out of memory";
    return false;
  }
  // A move by nothing fails on a pipe. Without a seek function the library treats the output as
  // one it can only append to.
  const bool seekable = std::fseek(out, 0, SEEK_CUR) == 0;
  io_.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, out, nullptr, write_to_file,
                               seekable ? seek_in_file : nullptr));
  if (!io_) {
    // The buffer belongs to the I/O context only once that exists, so here it is freed by hand.
    av_free(buffer);
    error = "out of memory";
    return false;
  }
  raw->pb = io_.get();
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  AVDictionary* options = nullptr;
  // An MP4 written to a pipe cannot go back to fill in its index: it is written in pieces.
  if (!seekable) av_dict_set(&options, "movflags", "frag_keyframe+empty_moov", 0);
  r = avformat_write_header(raw, &options);
  // A muxer that does not know movflags leaves it in the dictionary without failing, so the
  // dictionary is freed whatever the result.
  av_dict_free(&options);
  if (r < 0) {
    error = "cannot start the file: " + av_error_text(r);
    return false;
  }
  packet_.reset(av_packet_alloc());
  if (!packet_) {
    error = "out of memory";
    return false;
  }
  return true;
}

// The part common to pictures and sound: finds the encoder and allocates its context and the one
// frame that is reused for its input. The context is not opened yet, since the caller must set its
// fields first.
const AVCodec* MediaWriter::start_encoder(const char* const* candidates, const char* kind, Codec& codec,
                                          Frame& frame, std::string& encoder_name, std::string& error) {
  const AVCodec* found = find_encoder(candidates, notes_);
  if (found == nullptr) {
    error = std::string("no ") + kind + " encoder for it (tried " + candidates[0] + " and the others)";
    return nullptr;
  }
  encoder_name = found->name;
  codec.reset(avcodec_alloc_context3(found));
  frame.reset(av_frame_alloc());
  if (!codec || !frame) {
    error = "out of memory";
    return nullptr;
  }
  return found;
}

bool MediaWriter::open_video(const char* const* candidates, const WriterSettings& s, std::string& error) {
  const AVCodec* codec = start_encoder(candidates, "picture", video_, picture_, video_encoder_, error);
  if (codec == nullptr) return false;
  AVCodecContext* c = video_.get();
  c->width = s.width;
  c->height = s.height;
  c->pix_fmt = pick_pixel_format(codec, s.picture_format);
  // One tick is one picture, so a picture's number is its timestamp: at 25 frames a second the
  // base is 1/25 and picture 50 is at 2 s.
  c->time_base = av_inv_q(s.frame_rate);
  c->framerate = s.frame_rate;
  c->sample_aspect_ratio = {1, 1};
  // Containers that keep the codec's headers once, at the front, need them apart from the packets.
  // The flag works only if set before avcodec_open2.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const std::string name = codec->name;
  if (name == "libx264") {
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
  } else if (name == "libvpx-vp9" || name == "libvpx") {
    av_opt_set(c->priv_data, "deadline", "realtime", 0);
    av_opt_set(c->priv_data, "cpu-used", "8", 0);
    av_opt_set(c->priv_data, "crf", "30", 0);
    // VP9 reads crf as plain constant quality only with a bit rate of 0; with another rate it
    // would be bounded by that.
    c->bit_rate = 0;
  } else if (name != "gif") {
    c->bit_rate = kPictureBitRate;
  }
  // A negative number leaves the encoder's own default.
  if (s.b_frames >= 0) c->max_b_frames = s.b_frames;
  int r = avcodec_open2(c, codec, nullptr);
  if (r < 0) {
    error = "cannot start the " + name + " encoder: " + av_error_text(r);
    return false;
  }
  video_stream_ = avformat_new_stream(format_.get(), nullptr);
  if (video_stream_ == nullptr) {
    error = "out of memory";
    return false;
  }
  video_stream_->time_base = c->time_base;
  video_stream_->avg_frame_rate = s.frame_rate;
  video_stream_->sample_aspect_ratio = c->sample_aspect_ratio;
  // Copied after the encoder is opened, because opening it fills in the headers the muxer needs.
  r = avcodec_parameters_from_context(video_stream_->codecpar, c);
  if (r >= 0) {
    picture_->format = c->pix_fmt;
    picture_->width = c->width;
    picture_->height = c->height;
    r = av_frame_get_buffer(picture_.get(), 0);
  }
  if (r < 0) {
    error = "cannot start the " + name + " encoder: " + av_error_text(r);
    return false;
  }
  // Does both conversions at once: from the caller's size and pixel format to the encoder's.
  scaler_.reset(sws_getContext(s.picture_width, s.picture_height, s.picture_format, c->width,
                               c->height, c->pix_fmt, s.scale_flags, nullptr, nullptr, nullptr));
  if (!scaler_) {
    error = "cannot convert the pictures for the " + name + " encoder";
    return false;
  }
  // Full-range input (grey levels, RGB) into the encoder's limited range, by the same
  // matrix a player will use. RGB output (GIF) has no matrix: the call then fails and
  // changes nothing, which is right.
  const int* matrix = sws_getCoefficients(SWS_CS_DEFAULT);
  // The 1 and 0 after the matrices are full range in and limited range out; 1 << 16 is 1.0 in
  // fixed point, leaving contrast and saturation unchanged.
  sws_setColorspaceDetails(scaler_.get(), matrix, 1, matrix, 0, 0, 1 << 16, 1 << 16);
  return true;
}

bool MediaWriter::open_audio(const char* const* candidates, const WriterSettings& s, std::string& error) {
  const AVCodec* codec = start_encoder(candidates, "sound", audio_, sound_, audio_encoder_, error);
  if (codec == nullptr) return false;
  AVCodecContext* c = audio_.get();
  c->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  c->sample_rate = pick_sample_rate(codec, s.sample_rate);
  c->ch_layout = AV_CHANNEL_LAYOUT_MONO;
  c->time_base = {1, c->sample_rate};
  // PCM's bit rate follows from its sample rate and size, so there is none to choose.
  if (codec->id != AV_CODEC_ID_PCM_S16LE) c->bit_rate = kSoundBitRate;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int r = avcodec_open2(c, codec, nullptr);
  if (r < 0) {
    error = std::string("cannot start the ") + codec->name + " encoder: " + av_error_text(r);
    return false;
  }
  audio_stream_ = avformat_new_stream(format_.get(), nullptr);
  if (audio_stream_ == nullptr) {
    error = "out of memory";
    return false;
  }
  audio_stream_->time_base = c->time_base;
  r = avcodec_parameters_from_context(audio_stream_->codecpar, c);
  SwrContext* raw = nullptr;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (r >= 0)
    r = swr_alloc_set_opts2(&raw, &mono, c->sample_fmt, c->sample_rate, &mono, AV_SAMPLE_FMT_S16,
                            s.sample_rate, 0, nullptr);
  // Owned before swr_init runs, so a failure there does not leak it. The steps from here on are
  // chained through r and checked together below.
  resampler_.reset(raw);
  if (r >= 0) r = swr_init(raw);
  // Room for one sample is only a start: the queue grows as it is written to.
  fifo_.reset(av_audio_fifo_alloc(c->sample_fmt, 1, 1));
  // One frame's buffer, reused; the last frame of the sound may use less of it.
  sound_->nb_samples = c->frame_size > 0 ? c->frame_size : kVariableFrameSize;
  sound_->format = c->sample_fmt;
  sound_->sample_rate = c->sample_rate;
  if (r >= 0) r = av_channel_layout_copy(&sound_->ch_layout, &c->ch_layout);
  if (r >= 0) r = av_frame_get_buffer(sound_.get(), 0);
  if (r < 0 || !fifo_) {
    error = std::string("cannot resample the sound for the ") + codec->name + " encoder";
    return false;
  }
  return true;
}

// Sends one frame and writes out all packets the encoder has ready; a null frame tells it that no
// more come and drains it. EAGAIN (it wants more input) and EOF (it is drained) are the normal
// ends. Emptying it each time keeps it ready to accept the next frame.
bool MediaWriter::encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& error) {
  int r = avcodec_send_frame(codec, frame);
  while (r >= 0) {
    r = avcodec_receive_packet(codec, packet_.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) break;
    // The muxer may have changed the stream's time base when the header was written, so timestamps
    // are converted here: 50 in units of 1/25 becomes 2000 in units of 1/1000.
    av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    // Takes over the packet's data and leaves packet_ blank for the next round. The muxer may hold
    // packets back to put pictures and sound in time order.
    r = av_interleaved_write_frame(format_.get(), packet_.get());
    if (r < 0) {
      error = "write error: " + av_error_text(r);
      return false;
    }
  }
  error = std::string("cannot encode with ") + codec->codec->name + ": " + av_error_text(r);
  return false;
}

bool MediaWriter::write_picture(std::span<const uint8_t> pixels, std::string& error) {
  if (!video_) return true;
  // The encoder may still hold a reference to the last picture's buffer; writing into it would
  // alter a picture not yet encoded, so a new buffer is made in that case.
  int r = av_frame_make_writable(picture_.get());
  if (r < 0) {
    error = "out of memory";
    return false;
  }
  uint8_t* in[4] = {};
  int in_stride[4] = {};
  // Rows are taken as packed without padding: a grey 320x200 picture needs 64000 bytes. The size
  // is compared with the span before sws_scale reads it; bytes beyond the picture are ignored.
  const int bytes = av_image_fill_arrays(in, in_stride, pixels.data(), settings_.picture_format,
                                         settings_.picture_width, settings_.picture_height, 1);
  if (bytes < 0 || size_t(bytes) > pixels.size() ||
      sws_scale(scaler_.get(), in, in_stride, 0, settings_.picture_height, picture_->data,
                picture_->linesize) <= 0) {
    error = "cannot convert a picture for the " + video_encoder_ + " encoder";
    return false;
  }
  picture_->pts = pictures_written_++;
  return encode(video_.get(), video_stream_, picture_.get(), error);
}

bool MediaWriter::write_sound(std::span<const int16_t> samples, std::string& error) {
  // Empty input must stop here, since to resample it means the end of the sound and would flush
  // the resampler in the middle of it.
  if (!audio_ || samples.empty()) return true;
  return resample(samples, error) && encode_sound_frames(false, error);
}

// Resamples samples (none: what the resampler still holds) into the queue.
bool MediaWriter::resample(std::span<const int16_t> samples, std::string& error) {
  // An upper bound in samples, counting those the resampler holds from earlier calls; swr_convert
  // returns how many it really made. Mono sound has a single plane, so one output pointer serves
  // planar and interleaved formats alike.
  const int room = swr_get_out_samples(resampler_.get(), int(samples.size()));
  converted_.resize(size_t(std::max(room, 0)) * size_t(av_get_bytes_per_sample(audio_->sample_fmt)));
  uint8_t* out[] = {converted_.data()};
  const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(samples.data())};
  const int n = swr_convert(resampler_.get(), out, room, samples.empty() ? nullptr : in, int(samples.size()));
  if (n < 0 || av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(out), n) < n) {
    error = "cannot resample the sound";
    return false;
  }
  return true;
}

// Encodes whole encoder frames from the queue; with last, the rest as a shorter frame.
bool MediaWriter::encode_sound_frames(bool last, std::string& error) {
  AVCodecContext* c = audio_.get();
  const int frame_size = c->frame_size > 0 ? c->frame_size : kVariableFrameSize;
  // With frames of 1024 and 2500 samples queued, two frames go out and 452 samples wait for the
  // next call; with last, they go out as a third frame.
  while (av_audio_fifo_size(fifo_.get()) >= frame_size || (last && av_audio_fifo_size(fifo_.get()) > 0)) {
    const int n = std::min(frame_size, av_audio_fifo_size(fifo_.get()));
    if (av_frame_make_writable(sound_.get()) < 0 ||
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(sound_->data), n) < n) {
      error = "out of memory";
      return false;
    }
    sound_->nb_samples = n;
    // Timestamps count samples at the encoder's rate, matching its time base of 1 over that rate,
    // so they advance by the samples sent and leave no gaps.
    sound_->pts = samples_written_;
    samples_written_ += n;
    if (!encode(c, audio_stream_, sound_.get(), error)) return false;
  }
  return true;
}

// Drains each stage into the next, in order: the resampler's tail into the queue, the queue's rest
// into the encoder, the encoder into the muxer. Once drained, the encoders accept no more frames,
// so nothing can be written after this. The FILE is not closed here.
bool MediaWriter::finish(std::string& error) {
  if (audio_) {
    if (!resample({}, error) || !encode_sound_frames(true, error) ||
        !encode(audio_.get(), audio_stream_, nullptr, error))
      return false;
  }
  if (video_ && !encode(video_.get(), video_stream_, nullptr, error)) return false;
  const int r = av_write_trailer(format_.get());
  avio_flush(io_.get());
  // Write failures can lie unseen until the buffer is flushed, so the context's error is read
  // after that, and before r, as it names the cause more exactly than a failed trailer.
  if (io_->error < 0) {
    error = "write error: " + av_error_text(io_->error);
    return false;
  }
  if (r < 0) {
    error = "cannot finish the file: " + av_error_text(r);
    return false;
  }
  return true;
}

}  // namespace media
