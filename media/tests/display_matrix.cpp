/*
 * Builds a display matrix and copies a media file, packet by packet and without encoding again,
 * with that matrix set on its video stream. Once the input is open, r carries the first libav
 * error through the copy: the writing steps run only while r is not negative, so a failure falls
 * through to the one place that closes the output and sets the error text.
 */
#include "media/tests/display_matrix.h"

#include <cstring>

#include "media/av_handles.h"

extern "C" {
#include <libavutil/display.h>
}

namespace synthetic {

DisplayMatrix display_matrix(double clockwise_degrees, bool hflip, bool vflip) {
  DisplayMatrix m{};
  // The rotation has to come first: it fills the whole matrix, while the flip changes the values
  // already there.
  av_display_rotation_set(m.data(), clockwise_degrees);
  av_display_matrix_flip(m.data(), hflip, vflip);
  return m;
}

bool copy_with_display_matrix(const std::string& from, const std::string& to,
                              const DisplayMatrix& matrix, std::string& error) {
  AVFormatContext* raw_in = nullptr;
  int r = avformat_open_input(&raw_in, from.c_str(), nullptr, nullptr);
  if (r < 0) {
    error = from + ": " + media::av_error_text(r);
    return false;
  }
  const media::InputFormat in(raw_in);
  AVFormatContext* raw_out = nullptr;
  r = avformat_find_stream_info(raw_in, nullptr);
  if (r >= 0) r = avformat_alloc_output_context2(&raw_out, nullptr, nullptr, to.c_str());
  const media::OutputFormat out(raw_out);
  const int video = av_find_best_stream(raw_in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  for (unsigned i = 0; r >= 0 && i < raw_in->nb_streams; ++i) {
    AVStream* s = avformat_new_stream(raw_out, nullptr);
    if (s == nullptr) {
      r = AVERROR(ENOMEM);
      break;
    }
    r = avcodec_parameters_copy(s->codecpar, raw_in->streams[i]->codecpar);
    // The source container's tag may not suit the new one; 0 lets the muxer choose.
    s->codecpar->codec_tag = 0;
    s->time_base = raw_in->streams[i]->time_base;
    if (r < 0 || int(i) != video) continue;
    const size_t bytes = sizeof(int32_t) * matrix.size();
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    AVPacketSideData* side = av_packet_side_data_new(&s->codecpar->coded_side_data,
                                                     &s->codecpar->nb_coded_side_data,
                                                     AV_PKT_DATA_DISPLAYMATRIX, bytes, 0);
    uint8_t* data = side != nullptr ? side->data : nullptr;
#else
    uint8_t* data = av_stream_new_side_data(s, AV_PKT_DATA_DISPLAYMATRIX, bytes);
#endif
    if (data == nullptr) r = AVERROR(ENOMEM);
    else std::memcpy(data, matrix.data(), bytes);
  }
  if (r >= 0) r = avio_open(&raw_out->pb, to.c_str(), AVIO_FLAG_WRITE);
  if (r >= 0) r = avformat_write_header(raw_out, nullptr);
  const media::Packet packet(av_packet_alloc());
  while (r >= 0) {
    r = av_read_frame(raw_in, packet.get());
    if (r < 0) {
      // The end of the input counts as success, so the trailer still gets written; another error
      // skips it.
      r = r == AVERROR_EOF ? 0 : r;
      break;
    }
    const int stream = packet->stream_index;
    // Writing the header may change the output streams' time bases, so they are read here, not
    // taken as set above.
    av_packet_rescale_ts(packet.get(), raw_in->streams[stream]->time_base,
                         raw_out->streams[stream]->time_base);
    // Takes over the packet's data and leaves the packet blank for the next read.
    r = av_interleaved_write_frame(raw_out, packet.get());
  }
  if (r >= 0) r = av_write_trailer(raw_out);
  if (raw_out != nullptr && raw_out->pb != nullptr) avio_closep(&raw_out->pb);
  if (r < 0) error = to + ": " + media::av_error_text(r);
  return r >= 0;
}

}  // namespace synthetic
