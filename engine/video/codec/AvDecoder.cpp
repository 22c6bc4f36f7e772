/*
 * Turns a video file into RGBA pictures, pulled one at a time by the caller. Open builds the chain
 * of demuxer, decoder, packet and frame in State; Next feeds packets to the decoder until a
 * picture comes out, converts it and stamps it with seconds from the stream's start; Rewind goes
 * back to the start for another pass. A successful Open has to come first, since Next and Rewind
 * refuse to work without a codec context. A failure in Open closes everything again.
 */
#include "engine/video/codec/AvCodec.h"
#include "engine/video/codec/AvCommon.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace fc::codec {

namespace {

// Pictures larger than this are refused: a file that claims a giant size would otherwise make
// every frame buffer that large.
constexpr int kMaxSide = 4096;

}  // namespace

struct AvDecoder::State {
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  AVRational timeBase{1, 30};
  int64_t startTime = 0;
  double rate = 30;
  bool draining = false;
  int64_t decoded = 0;  // pictures since the last rewind

  ~State() { Close(); }
  // May run again on a closed state: the av functions null the pointers they free, but
  // sws_freeContext takes its pointer by value, so scale is nulled by hand. The path and the rate
  // stay as they were.
  void Close() {
    sws_freeContext(scale);
    scale = nullptr;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    stream = -1;
  }
};

AvDecoder::AvDecoder() : s_(std::make_unique<State>()) {}
AvDecoder::~AvDecoder() = default;

bool AvDecoder::Open(const std::string& path, std::string* error) {
  av::QuietLog();
  s_->Close();
  s_->path = path;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    s_->Close();
    return false;
  };
  int r = avformat_open_input(&s_->format, path.c_str(), nullptr, nullptr);
  if (r < 0) return fail("cannot open: " + av::ErrorText(r));
  r = avformat_find_stream_info(s_->format, nullptr);
  if (r < 0) return fail("cannot read the streams: " + av::ErrorText(r));
  const AVCodec* decoder = nullptr;
  r = av_find_best_stream(s_->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (r == AVERROR_STREAM_NOT_FOUND) return fail("no video stream");
  if (r < 0 || !decoder) return fail("no decoder for its video stream");
  s_->stream = r;
  // Only the picture is read: every other stream's packets are dropped by the demuxer.
  for (unsigned i = 0; i < s_->format->nb_streams; ++i)
    if (int(i) != s_->stream) s_->format->streams[i]->discard = AVDISCARD_ALL;
  AVStream* st = s_->format->streams[s_->stream];
  if (st->codecpar->width <= 0 || st->codecpar->height <= 0 || st->codecpar->width > kMaxSide ||
      st->codecpar->height > kMaxSide)
    return fail("unsupported picture size " + std::to_string(st->codecpar->width) + "x" +
                std::to_string(st->codecpar->height));
  s_->codec = avcodec_alloc_context3(decoder);
  if (!s_->codec) return fail("out of memory");
  avcodec_parameters_to_context(s_->codec, st->codecpar);
  // The caller decodes on a thread of its own; one more per clip would only add contention.
  s_->codec->thread_count = 1;
  r = avcodec_open2(s_->codec, decoder, nullptr);
  if (r < 0) return fail("cannot open the decoder: " + av::ErrorText(r));
  s_->packet = av_packet_alloc();
  s_->frame = av_frame_alloc();
  if (!s_->packet || !s_->frame) return fail("out of memory");
  s_->timeBase = st->time_base;
  s_->startTime = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  AVRational fps = av_guess_frame_rate(s_->format, st, nullptr);
  s_->rate = fps.num > 0 && fps.den > 0 ? av_q2d(fps) : 30.0;
  // A rate outside 1 to 240 is replaced by 30: 30000/1001 stays at about 29.97, while 1000 becomes
  // 30. The rate also times pictures that carry no timestamp.
  if (s_->rate < 1 || s_->rate > 240) s_->rate = 30.0;
  s_->draining = false;
  s_->decoded = 0;
  return true;
}

bool AvDecoder::Next(VideoFrame& out, std::string* error) {
  // False with an empty error means the clip is over; false with a text means a failure. Probe
  // tells the two apart this way, so the text is cleared before any work.
  if (error) error->clear();
  if (!s_->codec) {
    if (error) *error = "not open";
    return false;
  }
  for (;;) {
    // Pictures are asked for before packets are fed, because one packet may yield none or several;
    // EAGAIN means the decoder needs another packet.
    int r = avcodec_receive_frame(s_->codec, s_->frame);
    if (r == 0) break;
    if (r == AVERROR_EOF) return false;
    if (r != AVERROR(EAGAIN)) {
      if (error) *error = "cannot decode: " + av::ErrorText(r);
      return false;
    }
    r = av_read_frame(s_->format, s_->packet);
    if (r == AVERROR_EOF) {
      // The decoder gives the pictures it holds back, then its end.
      avcodec_send_packet(s_->codec, nullptr);
      s_->draining = true;
      continue;
    }
    if (r < 0) {
      if (error) *error = "cannot read: " + av::ErrorText(r);
      return false;
    }
    if (s_->packet->stream_index != s_->stream) {
      av_packet_unref(s_->packet);
      continue;
    }
    r = avcodec_send_packet(s_->codec, s_->packet);
    av_packet_unref(s_->packet);
    if (r < 0 && r != AVERROR(EAGAIN)) {
      if (error) *error = "cannot decode: " + av::ErrorText(r);
      return false;
    }
  }
  AVFrame* f = s_->frame;
  // Checked for each picture as well as in Open, because a stream can change its size after the
  // header.
  if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide) {
    av_frame_unref(f);
    if (error) *error = "unsupported picture size";
    return false;
  }
  // Reuses the converter while size and format stay the same, and replaces it when they change.
  s_->scale =
      sws_getCachedContext(s_->scale, f->width, f->height, AVPixelFormat(f->format), f->width,
                           f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s_->scale) {
    av_frame_unref(f);
    if (error) *error = "cannot convert its pixel format";
    return false;
  }
  out.width = f->width;
  out.height = f->height;
  out.pixels.resize(size_t(f->width) * size_t(f->height) * 4);
  uint8_t* dst[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {f->width * 4, 0, 0, 0};
  sws_scale(s_->scale, f->data, f->linesize, 0, f->height, dst, dstStride);
  int64_t ts = f->best_effort_timestamp;
  // With a time base of 1/15360 and a start of 1024, a timestamp of 1536 gives 512/15360, about
  // 0.033 seconds. Without a timestamp the picture count stands in: 45 pictures at 30 a second
  // give 1.5 seconds.
  out.pts = ts == AV_NOPTS_VALUE ? double(s_->decoded) / s_->rate
                                 : double(ts - s_->startTime) * av_q2d(s_->timeBase);
  if (out.pts < 0) out.pts = 0;
  ++s_->decoded;
  av_frame_unref(f);
  return true;
}

bool AvDecoder::Rewind(std::string* error) {
  if (!s_->codec) {
    if (error) *error = "not open";
    return false;
  }
  if (av_seek_frame(s_->format, s_->stream, s_->startTime, AVSEEK_FLAG_BACKWARD) >= 0) {
    // Without the flush, a decoder that has reached its end would go on reporting it, and pictures
    // from before the seek could still come out.
    avcodec_flush_buffers(s_->codec);
    s_->draining = false;
    s_->decoded = 0;
    return true;
  }
  // A stream that cannot seek starts again from a fresh open.
  std::string path = s_->path;
  // When this open fails the decoder is left closed, and Next then answers "not open".
  return Open(path, error);
}

int AvDecoder::width() const { return s_->codec ? s_->codec->width : 0; }
int AvDecoder::height() const { return s_->codec ? s_->codec->height : 0; }
double AvDecoder::frameRate() const { return s_->rate; }

bool AvDecoder::Probe(const std::string& path, std::string* error) {
  AvDecoder decoder;
  if (!decoder.Open(path, error)) return false;
  VideoFrame first;
  std::string why;
  if (decoder.Next(first, &why)) return true;
  if (error) *error = why.empty() ? "no frames" : why;
  return false;
}

}  // namespace fc::codec
