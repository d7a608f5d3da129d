#include "media/media_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "capture/source_clock.h"
#include "media/memory_input.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

namespace media {

namespace {

// Sound goes to the sink in pieces of at most this many samples.
constexpr int kSoundChunk = 4096;

// Picture packets read ahead of the one sent to the decoder when pictures may be skipped:
// the next picture shown after one that nothing is predicted from lies this close in
// decoding order, with room to spare, in the streams encoders make.
constexpr size_t kPicturesAhead = 8;

// How far past a seek's target its first key picture is looked for: seconds, and packets
// of any stream.
constexpr int64_t kKeyPictureSearch = 10;
constexpr size_t kKeyPictureSearchPackets = 4096;

// A decoder being drained may refuse the packets it still holds one after another; past
// this many in a row it is taken to have nothing more to give.
constexpr int kMostRefusalsInARow = 64;

// Tags of the packets sent: a picture's even, a sound frame's odd.
uint64_t packet_tag(uint64_t serial, bool video) { return 2 * serial + (video ? 0 : 1); }
bool is_picture_tag(uint64_t tag) { return tag % 2 == 0; }

double rational(AVRational r) { return r.den == 0 ? 0 : av_q2d(r); }

// The turn a stream's display matrix asks for: the angle the library reads from it (counted
// anticlockwise there), and a flip where the matrix mirrors. A matrix that turns nothing into
// a line (no angle) asks for nothing.
zaf::capture::StatedTurn stated_turn(const AVStream& stream) {
  const uint8_t* data = nullptr;
  size_t size = 0;
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
  const AVPacketSideData* side = av_packet_side_data_get(
      stream.codecpar->coded_side_data, stream.codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
  if (side != nullptr) data = side->data, size = side->size;
#else
  data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
#endif
  constexpr size_t kMatrixBytes = 9 * sizeof(int32_t);
  if (data == nullptr || size < kMatrixBytes) return {};
  int32_t m[9];
  std::memcpy(m, data, kMatrixBytes);
  const double anticlockwise = av_display_rotation_get(m);
  if (!std::isfinite(anticlockwise)) return {};
  const bool flipped = int64_t(m[0]) * m[4] - int64_t(m[1]) * m[3] < 0;
  return {true, -anticlockwise, flipped};
}

}  // namespace

std::string faults_text(const DecodeFaults& f) {
  std::string text;
  if (f.pictures_damaged > 0)
    text = std::to_string(f.pictures_damaged) + " of " + std::to_string(f.picture_packets) +
           " picture packets damaged";
  if (f.sound_dropped > 0)
    text += (text.empty() ? "" : "; ") + std::to_string(f.sound_dropped) + " of " +
            std::to_string(f.sound_frames) + " sound frames dropped (silence)";
  return text;
}

bool MediaReader::open(const std::string& path, std::string& error, DecodeSpeed speed) {
  speed_ = speed;
  // The name is always a file ("-": standard input), never a protocol's URL, and nothing a
  // file refers to (a playlist's entries, say) is fetched over a network or run.
  const bool from_stdin = path == "-";
  return open_input(nullptr, from_stdin ? "pipe:0" : "file:" + path, from_stdin ? "pipe" : "file",
                    error);
}

bool MediaReader::open_memory(std::span<const uint8_t> bytes, std::string& error, DecodeSpeed speed) {
  speed_ = speed;
  memory_ = {bytes, 0};
  memory_io_ = memory_input(memory_);
  AVFormatContext* raw = memory_io_ ? avformat_alloc_context() : nullptr;
  if (raw == nullptr) {
    error = "out of memory";
    return false;
  }
  raw->pb = memory_io_.get();
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  // No protocol at all: what the file refers to is not opened.
  return open_input(raw, "", "none", error);
}

bool MediaReader::open_input(AVFormatContext* raw, const std::string& url, const char* protocols,
                             std::string& error) {
  quiet_library_logs();
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", protocols, 0);
  int r = avformat_open_input(&raw, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (r < 0) {
    error = "cannot open: " + av_error_text(r);
    return false;
  }
  format_.reset(raw);
  r = avformat_find_stream_info(raw, nullptr);
  if (r < 0) {
    error = "cannot read the streams: " + av_error_text(r);
    return false;
  }
  video_stream_ = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  audio_stream_ = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  // A picture that is a cover image of a sound file is not a video.
  if (video_stream_ >= 0 && (raw->streams[video_stream_]->disposition & AV_DISPOSITION_ATTACHED_PIC))
    video_stream_ = -1;
  if (video_stream_ >= 0 && speed_.pictures && !open_decoder(video_stream_, video_codec_, speed_, error))
    return false;
  if (audio_stream_ >= 0 && !open_decoder(audio_stream_, audio_codec_, {.threads = false}, error))
    return false;

  // Time 0 is the first picture's, where a player starts; else the file's own start.
  const AVStream* first = video_stream_ >= 0 ? raw->streams[video_stream_] : nullptr;
  if (first != nullptr && first->start_time != AV_NOPTS_VALUE)
    origin_ = double(first->start_time) * rational(first->time_base);
  else if (raw->start_time != AV_NOPTS_VALUE)
    origin_ = double(raw->start_time) / AV_TIME_BASE;
  info_.has_video = video_stream_ >= 0;
  info_.has_audio = audio_stream_ >= 0;
  if (raw->duration > 0) info_.duration = double(raw->duration) / AV_TIME_BASE;
  if (info_.has_video) {
    AVStream* s = raw->streams[video_stream_];
    zaf::capture::StatedTiming stated;
    stated.duration = info_.duration;
    if (stated.duration <= 0 && s->duration > 0) stated.duration = double(s->duration) * rational(s->time_base);
    stated.average_rate = rational(s->avg_frame_rate);
    stated.base_rate = rational(s->r_frame_rate);
    stated.frame_count = s->nb_frames;
    const zaf::capture::SourceClock clock = zaf::capture::source_clock(stated);
    info_.frame_rate = clock.frame_rate;
    info_.duration = clock.seconds;
    info_.width = s->codecpar->width;
    info_.height = s->codecpar->height;
    const AVRational sar = av_guess_sample_aspect_ratio(raw, s, nullptr);
    if (sar.num > 0 && sar.den > 0) info_.pixel_aspect = av_q2d(sar);
    info_.turn = stated_turn(*s);
  }
  sound_buffer_.reserve(kSoundChunk);
  frame_.reset(av_frame_alloc());
  sound_shape_.reset(av_frame_alloc());
  if (!frame_ || !sound_shape_) {
    error = "out of memory";
    return false;
  }
  return true;
}

bool MediaReader::open_decoder(int stream, Codec& codec, DecodeSpeed speed, std::string& error) {
  const AVCodecParameters* p = format_->streams[stream]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(p->codec_id);
  if (decoder == nullptr) {
    error = std::string("no decoder for its ") + av_get_media_type_string(p->codec_type) + " (" +
            avcodec_get_name(p->codec_id) + ")";
    return false;
  }
  codec.reset(avcodec_alloc_context3(decoder));
  if (!codec) {
    error = "out of memory";
    return false;
  }
  int r = avcodec_parameters_to_context(codec.get(), p);
  if (r >= 0) {
    codec->pkt_timebase = format_->streams[stream]->time_base;
    if (speed.threads) {
      codec->thread_count = 0;  // the library's choice: one a processor
      codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    r = avcodec_open2(codec.get(), decoder, nullptr);
  }
  if (r < 0) {
    error = std::string("cannot decode its ") + av_get_media_type_string(p->codec_type) + ": " +
            av_error_text(r);
    return false;
  }
  return true;
}

// Codecs whose decoder leaves out a picture nothing is predicted from, in containers whose
// packets carry the presentation time of the picture they hold.
bool MediaReader::can_skip() const {
  if (!speed_.skip_unshown || !replaced_ || !video_codec_) return false;
  const AVCodecID id = video_codec_->codec_id;
  const std::string_view container = format_->iformat->name;
  return (id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_MPEG4) &&
         (container.starts_with("mov,mp4") || container.starts_with("matroska"));
}

// The decoder leaves the packet's picture out when nothing is predicted from it and a
// later packet's picture takes its place. Never before a first picture is out: the first
// one also stands for the frames before it.
void MediaReader::mark_skippable(const AVPacket& packet, const std::deque<Packet>& ahead) {
  bool replaced = false;
  if (pictures_out_ > 0 && packet.pts != AV_NOPTS_VALUE) {
    const double time = seconds(packet.pts, video_stream_);
    for (const Packet& later : ahead)
      if (later->stream_index == video_stream_ && later->pts != AV_NOPTS_VALUE &&
          later->pts > packet.pts && replaced_(time, seconds(later->pts, video_stream_))) {
        replaced = true;
        break;
      }
  }
  video_codec_->skip_frame = replaced ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

double MediaReader::seconds(int64_t pts, int stream) const {
  return double(pts) * rational(format_->streams[stream]->time_base) - origin_;
}

bool MediaReader::decode(double start, int sample_rate, const PictureSink& picture,
                         const SoundSink& sound, std::string& error) {
  AVFormatContext* f = format_.get();
  Packet packet(av_packet_alloc());
  if (!packet) {
    error = "out of memory";
    return false;
  }
  // A reader without decoder threads may run beside another: it hears its own thread only.
  LibraryErrorWatch faults(speed_.threads ? LibraryErrorWatch::Scope::process
                                          : LibraryErrorWatch::Scope::this_thread);
  watch_ = &faults;
  struct Unwatch {
    LibraryErrorWatch*& watch;
    ~Unwatch() { watch = nullptr; }
  } unwatch{watch_};
  faults_ = {};
  picture_refusals_ = drops_pending_ = silence_pending_ = 0;
  // Packets read and not yet sent, in file order; only one unless pictures may be skipped.
  std::deque<Packet> ahead;
  int read_status = 0;  // a read failure, taken up once the packets before it are sent
  // Where the format cannot seek, decoding starts at the beginning instead.
  if (start > 0 && seek_before(int64_t((origin_ + start) * AV_TIME_BASE), ahead, read_status)) {
    pictures_read_.from_start = false;
    if (video_codec_) avcodec_flush_buffers(video_codec_.get());
    if (audio_codec_) avcodec_flush_buffers(audio_codec_.get());
    sound_found_ = false;
  }
  bool stop = false;
  const size_t pictures_ahead = can_skip() ? kPicturesAhead : 0;
  size_t pictures_queued = size_t(std::count_if(ahead.begin(), ahead.end(), [&](const Packet& p) {
    return p->stream_index == video_stream_;
  }));
  std::string fault;    // a read that failed partway
  pictures_out_ = 0;
  while (!stop && !faults.seen()) {
    while (read_status == 0 && (ahead.empty() || (pictures_ahead > 0 && pictures_queued <= pictures_ahead))) {
      read_status = av_read_frame(f, packet.get());
      if (read_status < 0) break;
      if (packet->stream_index == video_stream_) ++pictures_queued;
      ahead.emplace_back(av_packet_alloc());
      if (!ahead.back()) {
        error = "out of memory";
        return false;
      }
      av_packet_move_ref(ahead.back().get(), packet.get());
    }
    if (ahead.empty()) {
      if (read_status != AVERROR_EOF) fault = av_error_text(read_status);
      break;
    }
    const Packet next = std::move(ahead.front());
    ahead.pop_front();
    const int stream = next->stream_index;
    bool ok = true;
    if (stream == video_stream_) {
      --pictures_queued;
      count_picture(*next);
      if (pictures_ahead > 0) mark_skippable(*next, ahead);
      if (video_codec_)
        ok = send(video_codec_.get(), next.get(), stream, sample_rate, picture, sound, stop, error);
    } else if (stream == audio_stream_ && sample_rate > 0) {
      ok = send(audio_codec_.get(), next.get(), stream, sample_rate, picture, sound, stop, error);
    }
    if (!ok) return false;
  }
  tally_faults();
  // A sound frame dropped before a fault of reading, with none decoded since, is where the
  // file's end shows first.
  const auto read_fault = [&](const std::string& words) {
    const std::string first = drops_pending_ > 0 ? drop_fault_ : "cannot read: " + words;
    drops_pending_ = silence_pending_ = 0;
    return damaged(first, error);
  };
  if (fault.empty() && faults.seen()) fault = faults.first();
  if (!fault.empty() && !read_fault(fault)) return false;
  if (stop) return true;
  // Drain what the decoders still hold.
  if (video_codec_ && !send(video_codec_.get(), nullptr, video_stream_, sample_rate, picture, sound, stop, error))
    return false;
  const bool sound_on = audio_codec_ && sample_rate > 0;
  if (sound_on && !stop && !send(audio_codec_.get(), nullptr, audio_stream_, sample_rate, picture, sound, stop, error))
    return false;
  tally_faults();
  if (faults.seen() && !read_fault(faults.first())) return false;
  // Nothing of the pictures decodes: its first fault is why.
  if (video_codec_ && pictures_out_ == 0 && faults_.pictures_damaged > 0 && !damaged(picture_failure(), error))
    return false;
  const std::string missing =
      damage_.empty() && video_stream_ >= 0 ? missing_end(*f, video_stream_, pictures_read_) : "";
  if (sound_on && !stop) {
    if (!settle_dropped_sound(!missing.empty() || !damage_.empty(), sample_rate, sound, stop, error))
      return false;
    if (mono_ && !stop && !resample(nullptr, sample_rate, sound, stop, error)) return false;
  }
  if (damage_.empty()) damage_ = missing;
  return true;
}

void MediaReader::tally_faults() {
  faults_.picture_packets = pictures_read_.packets;
  pictures_complained_ = 0;
  for (const auto& [tag, words] : watch_->damage())
    if (is_picture_tag(tag) && pictures_complained_++ == 0) faults_.first_picture_fault = words;
  // A threaded decoder's refusal comes back with a later packet than its own, which it
  // complained of as well: the count is the larger of the two, not their sum.
  faults_.pictures_damaged = std::max(pictures_complained_, picture_refusals_);
  if (pictures_complained_ == 0 && picture_refusals_ > 0) faults_.first_picture_fault = first_refusal_;
}

std::string MediaReader::picture_failure() const {
  return (pictures_complained_ > 0 ? "cannot read: " : "cannot decode its video: ") +
         faults_.first_picture_fault;
}

bool MediaReader::settle_dropped_sound(bool ends_early, int sample_rate, const SoundSink& sound, bool& stop,
                                       std::string& error) {
  if (drops_pending_ == 0) return true;
  // The cut a file that ends early ends in; or a sound of which nothing decodes.
  if (ends_early || !sound_started_) {
    drops_pending_ = silence_pending_ = 0;
    return damaged(drop_fault_, error);
  }
  return give_silence(sample_rate, sound, stop, error);
}

bool MediaReader::seek_before(int64_t target, std::deque<Packet>& read, int& read_status) {
  AVFormatContext* f = format_.get();
  const int64_t file_start = f->start_time != AV_NOPTS_VALUE ? f->start_time : 0;
  const int64_t search_end = target + kKeyPictureSearch * AV_TIME_BASE;
  bool landed = false;
  for (int64_t back = 0;; back = back == 0 ? AV_TIME_BASE : 2 * back) {
    const int64_t at = std::max(target - back, file_start);
    if (avformat_seek_file(f, -1, INT64_MIN, at, at, 0) < 0) return landed;
    landed = true;
    read.clear();
    read_status = 0;
    if (video_stream_ < 0) return true;
    // The packets up to the picture stream's first key picture, kept for the decoding; where
    // none comes in the seconds after target (a stream that marks none), where it landed.
    for (;;) {
      Packet p(av_packet_alloc());
      if (!p) return true;  // the decoding finds the memory short
      read_status = av_read_frame(f, p.get());
      if (read_status < 0) return true;
      const int64_t time = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
      const int64_t when = time == AV_NOPTS_VALUE
                               ? INT64_MIN
                               : av_rescale_q(time, f->streams[p->stream_index]->time_base, AV_TIME_BASE_Q);
      const bool key = p->stream_index == video_stream_ && (p->flags & AV_PKT_FLAG_KEY);
      read.push_back(std::move(p));
      if (key && when <= target) return true;
      if (key) break;  // landed past the key picture target needs
      if (when > search_end || read.size() >= kKeyPictureSearchPackets) return true;
    }
    if (at == file_start) return true;
  }
}

bool MediaReader::damaged(const std::string& what, std::string& error) {
  if (!take_damaged_) {
    error = what;
    return false;
  }
  if (damage_.empty()) damage_ = what;
  return true;
}

void MediaReader::count_picture(const AVPacket& packet) {
  ++pictures_read_.packets;
  if (packet.pts == AV_NOPTS_VALUE) return;
  const double end = seconds(packet.pts + std::max<int64_t>(0, packet.duration), video_stream_);
  pictures_read_.end = std::max(pictures_read_.end, end);
}

bool MediaReader::send(AVCodecContext* codec, const AVPacket* packet, int stream, int sample_rate,
                       const PictureSink& picture, const SoundSink& sound, bool& stop,
                       std::string& error) {
  const bool video = stream == video_stream_;
  // A seek may land inside a sound frame, whose piece the first packets after it hold: until
  // a packet decodes cleanly, one the decoder refuses or complains of is left out, uncounted.
  const bool settling = !video && !sound_found_;
  const uint64_t tag = packet_tag(++packets_sent_, video);
  if (packet != nullptr) tag_packet(*codec, tag);
  int r = avcodec_send_packet(codec, packet);
  if (r < 0 && r != AVERROR_EOF && !settling) refused(video, packet, r);
  AVFrame* frame = frame_.get();
  int refusals_in_a_row = 0;
  while (!stop) {
    r = avcodec_receive_frame(codec, frame);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
    if (r < 0) {
      if (!settling) refused(video, packet, r);
      // Draining goes on past a refusal: the frames after it are still to come.
      if (packet != nullptr || ++refusals_in_a_row > kMostRefusalsInARow) break;
      continue;
    }
    refusals_in_a_row = 0;
    const int64_t pts = frame->best_effort_timestamp;
    if (video) {
      ++pictures_out_;
      stop = !picture(*frame, pts == AV_NOPTS_VALUE ? 0 : seconds(pts, stream));
    } else if (!settling || !watch_->damaged(tag)) {
      sound_found_ = true;
      if (!sound_started_) {
        // Frames dropped before the first that decodes are silence before it.
        sound_time_ = (pts == AV_NOPTS_VALUE ? 0 : seconds(pts, stream)) -
                      double(silence_pending_) / std::max(1, frame->sample_rate);
        sound_started_ = true;
      }
      if (!take_sound(*frame, sample_rate, sound, stop, error)) {
        av_frame_unref(frame);
        return false;
      }
    }
    av_frame_unref(frame);
  }
  if (!video && packet != nullptr && (!settling || sound_found_)) ++faults_.sound_frames;
  return true;
}

void MediaReader::refused(bool video, const AVPacket* packet, int r) {
  if (video) {
    if (picture_refusals_++ == 0) first_refusal_ = av_error_text(r);
    return;
  }
  if (drops_pending_++ == 0) drop_fault_ = "cannot decode its sound: " + av_error_text(r);
  // The frame's length: the packet's, else the codec's frame size.
  const AVCodecContext* c = audio_codec_.get();
  int64_t samples = c->frame_size;
  if (packet != nullptr && packet->duration > 0 && c->sample_rate > 0)
    samples = av_rescale_q(packet->duration, format_->streams[audio_stream_]->time_base, {1, c->sample_rate});
  silence_pending_ += std::max<int64_t>(0, samples);
}

bool MediaReader::take_sound(const AVFrame& frame, int sample_rate, const SoundSink& sound, bool& stop,
                             std::string& error) {
  AVFrame& shape = *sound_shape_;
  if (shape.ch_layout.nb_channels == 0) {
    shape.format = frame.format;
    shape.sample_rate = frame.sample_rate;
    if (av_channel_layout_copy(&shape.ch_layout, &frame.ch_layout) < 0) {
      error = "out of memory";
      return false;
    }
  }
  if (drops_pending_ > 0 && !give_silence(sample_rate, sound, stop, error)) return false;
  return stop || resample(&frame, sample_rate, sound, stop, error);
}

// The dropped frames' length of silence, in the shape of the frames decoded, in pieces.
bool MediaReader::give_silence(int sample_rate, const SoundSink& sound, bool& stop, std::string& error) {
  const AVFrame& shape = *sound_shape_;
  int64_t left = silence_pending_;
  faults_.sound_dropped += drops_pending_;
  drops_pending_ = silence_pending_ = 0;
  Frame piece(av_frame_alloc());
  while (left > 0 && !stop) {
    const int n = int(std::min<int64_t>(left, kSoundChunk));
    if (piece) {
      piece->format = shape.format;
      piece->sample_rate = shape.sample_rate;
      piece->nb_samples = n;
    }
    if (!piece || av_channel_layout_copy(&piece->ch_layout, &shape.ch_layout) < 0 ||
        av_frame_get_buffer(piece.get(), 0) < 0) {
      error = "out of memory";
      return false;
    }
    av_samples_set_silence(piece->extended_data, 0, n, shape.ch_layout.nb_channels, AVSampleFormat(shape.format));
    if (!resample(piece.get(), sample_rate, sound, stop, error)) return false;
    av_frame_unref(piece.get());
    left -= n;
  }
  return true;
}

bool MediaReader::resample(const AVFrame* frame, int sample_rate, const SoundSink& sound,
                           bool& stop, std::string& error) {
  if (frame != nullptr && mono_ &&
      (frame->sample_rate != sound_in_rate_ || frame->format != sound_in_format_ ||
       frame->ch_layout.nb_channels != sound_in_channels_)) {
    error = "its sound changes its sample format midway";
    return false;
  }
  if (!mono_) {
    if (frame == nullptr) return true;
    sound_in_rate_ = frame->sample_rate;
    sound_in_format_ = frame->format;
    sound_in_channels_ = frame->ch_layout.nb_channels;
    if (sound_in_rate_ <= 0 || sound_in_channels_ <= 0) {
      error = "its sound states no sample rate or channels";
      return false;
    }
    // The library only turns the samples into float planes, channels and rate kept; the
    // capture core mixes them to mono and changes their rate.
    if (frame->format != AV_SAMPLE_FMT_FLTP) {
      SwrContext* raw = nullptr;
      AVChannelLayout layout{};
      // A layout that names no channels is taken as the usual one for its channel count.
      int r = frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
                  ? (av_channel_layout_default(&layout, sound_in_channels_), 0)
                  : av_channel_layout_copy(&layout, &frame->ch_layout);
      if (r >= 0)
        r = swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_FLTP, sound_in_rate_, &layout,
                                AVSampleFormat(frame->format), sound_in_rate_, 0, nullptr);
      av_channel_layout_uninit(&layout);
      converter_.reset(raw);
      if (r >= 0) r = swr_init(raw);
      if (r < 0) {
        error = "cannot convert its sound: " + av_error_text(r);
        return false;
      }
    }
    mono_.emplace(sound_in_rate_, sample_rate);
  }
  std::vector<float>& out = resampled_;
  out.clear();
  if (frame == nullptr) {
    mono_->flush(out);
  } else {
    const int n = frame->nb_samples;
    const size_t channels = size_t(sound_in_channels_);
    planes_.resize(channels);
    if (converter_) {
      converted_.resize(channels * size_t(std::max(n, 0)));
      std::vector<uint8_t*> to(channels);
      for (size_t c = 0; c < channels; ++c) to[c] = reinterpret_cast<uint8_t*>(&converted_[c * size_t(n)]);
      const int got = swr_convert(converter_.get(), to.data(), n,
                                  const_cast<const uint8_t**>(frame->extended_data), n);
      if (got < 0) {
        error = "cannot convert its sound: " + av_error_text(got);
        return false;
      }
      for (size_t c = 0; c < channels; ++c) planes_[c] = &converted_[c * size_t(n)];
      mono_->add(planes_, size_t(got), out);
    } else {
      for (size_t c = 0; c < channels; ++c) planes_[c] = reinterpret_cast<const float*>(frame->extended_data[c]);
      mono_->add(planes_, size_t(std::max(n, 0)), out);
    }
  }
  std::vector<int16_t>& buffer = sound_buffer_;
  for (size_t at = 0; at < out.size() && !stop; at += kSoundChunk) {
    buffer.clear();
    zaf::capture::append_samples(std::span(out).subspan(at, std::min<size_t>(kSoundChunk, out.size() - at)), buffer);
    stop = !sound(buffer, sound_time_);
  }
  return true;
}

}  // namespace media
