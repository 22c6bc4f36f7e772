/*
 * Writes RGBA pictures into a video file. Open checks the options, picks an encoder, sets up the
 * container and writes its header; each Write converts one picture to YUV 4:2:0 and hands it to
 * State::Encode, which passes finished packets to the container; Finish drains the encoder, writes
 * the trailer and closes. headerWritten guards the order: Write and Finish refuse until Open has
 * succeeded, and again after Finish.
 */
#include "engine/video/codec/AvCodec.h"
#include "engine/video/codec/AvCommon.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace fc::codec {

struct AvEncoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scale = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  VideoEncoderOptions options;
  int64_t next = 0;
  std::string name;
  bool headerWritten = false;

  ~State() { Close(); }
  // avformat_free_context does not close the output file, so avio_closep comes before it. The
  // stream belongs to the format context and is just forgotten. No trailer is written here; that
  // is Finish's work.
  void Close() {
    sws_freeContext(scale);
    scale = nullptr;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
      format = nullptr;
    }
    stream = nullptr;
    headerWritten = false;
  }

  // Sends `f` (null: the end) and writes every packet the encoder gives back.
  bool Encode(AVFrame* f, std::string* error) {
    int r = avcodec_send_frame(codec, f);
    if (r < 0) {
      if (error) *error = "cannot encode: " + av::ErrorText(r);
      return false;
    }
    for (;;) {
      r = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants more pictures first, so a Write may put out no packet at
      // all; EOF means the end was sent and everything is drained.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        if (error) *error = "cannot encode: " + av::ErrorText(r);
        return false;
      }
      // Every picture lasts one frame: without a duration the container's edit list would end
      // the clip at the start of its last picture, which would then never show.
      if (packet->duration == 0) packet->duration = 1;
      // The encoder counts in frames, the container in its own unit: at 30 fps with a stream base
      // of 1/15360, picture 3 becomes 3 * 512 = 1536.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      r = av_interleaved_write_frame(format, packet);
      if (r < 0) {
        if (error) *error = "cannot write: " + av::ErrorText(r);
        return false;
      }
    }
  }
};

AvEncoder::AvEncoder() : s_(std::make_unique<State>()) {}
AvEncoder::~AvEncoder() = default;

bool AvEncoder::Open(const std::string& path, const VideoEncoderOptions& options,
                     std::string* error) {
  av::QuietLog();
  s_->Close();
  s_->options = options;
  s_->next = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    s_->Close();
    return false;
  };
  // The encoders want even sizes for their half-size colour planes.
  if (options.width < 16 || options.height < 16 || options.width % 2 || options.height % 2 ||
      options.fps < 1 || options.fps > 120)
    return fail("expected an even size of at least 16x16 and 1 to 120 frames a second");
  int r = avformat_alloc_output_context2(&s_->format, nullptr, nullptr, path.c_str());
  if (r < 0 || !s_->format) return fail("no container for " + path + ": " + av::ErrorText(r));
  const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
  if (!encoder) encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) return fail("no video encoder in this build of the codec library");
  s_->stream = avformat_new_stream(s_->format, nullptr);
  s_->codec = avcodec_alloc_context3(encoder);
  s_->frame = av_frame_alloc();
  s_->packet = av_packet_alloc();
  if (!s_->stream || !s_->codec || !s_->frame || !s_->packet) return fail("out of memory");
  s_->name = encoder->name;
  AVCodecContext* c = s_->codec;
  c->width = options.width;
  c->height = options.height;
  c->time_base = AVRational{1, options.fps};
  c->framerate = AVRational{options.fps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  // Zero or less spaces the forced key frames 100000 pictures apart, about 55 minutes at 30 fps.
  c->gop_size = options.keyInterval > 0 ? options.keyInterval : 100000;
  c->max_b_frames = 2;
  // Each run writes the same bytes for the same pictures (no threads racing for slices).
  c->thread_count = 1;
  // Such containers keep the codec's headers in the file's header instead of in the key frames;
  // the flag has to be set before avcodec_open2, which produces them.
  if (s_->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* opts = nullptr;
  if (std::string(encoder->name) == "libx264") {
    av_dict_set(&opts, "preset", "slow", 0);
    av_dict_set(&opts, "crf", std::to_string(options.crf).c_str(), 0);
    // Most widely decodable: no 8x8 transforms or weighted prediction.
    av_dict_set(&opts, "profile", "main", 0);
  } else {
    // 1280x720 at 30 fps gives 3,456,000 bits a second; the cast makes the whole product 64-bit.
    c->bit_rate = int64_t(options.width) * options.height * options.fps / 8;
  }
  r = avcodec_open2(c, encoder, &opts);
  // Freed before the result is checked, so a failed open does not leak the entries the encoder
  // left unused.
  av_dict_free(&opts);
  if (r < 0) return fail("cannot open the encoder: " + av::ErrorText(r));
  r = avcodec_parameters_from_context(s_->stream->codecpar, c);
  if (r < 0) return fail("cannot set the stream up: " + av::ErrorText(r));
  // A wish only: avformat_write_header may choose another base, which is why Encode reads it from
  // the stream for each packet.
  s_->stream->time_base = c->time_base;
  if (!(s_->format->oformat->flags & AVFMT_NOFILE)) {
    r = avio_open(&s_->format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) return fail("cannot create " + path + ": " + av::ErrorText(r));
  }
  r = avformat_write_header(s_->format, nullptr);
  if (r < 0) return fail("cannot write the header: " + av::ErrorText(r));
  s_->headerWritten = true;
  s_->frame->format = c->pix_fmt;
  s_->frame->width = c->width;
  s_->frame->height = c->height;
  r = av_frame_get_buffer(s_->frame, 0);
  if (r < 0) return fail("out of memory");
  s_->scale = sws_getContext(c->width, c->height, AV_PIX_FMT_RGBA, c->width, c->height, c->pix_fmt,
                             SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s_->scale) return fail("cannot convert to the encoder's pixel format");
  return true;
}

bool AvEncoder::Write(const uint8_t* rgba, std::string* error) {
  if (!s_->headerWritten) {
    if (error) *error = "not open";
    return false;
  }
  // The encoder may still hold earlier pictures by reference; this gives the frame a buffer of its
  // own before sws_scale overwrites it.
  int r = av_frame_make_writable(s_->frame);
  if (r < 0) {
    if (error) *error = "out of memory";
    return false;
  }
  const uint8_t* src[4] = {rgba, nullptr, nullptr, nullptr};
  int srcStride[4] = {s_->options.width * 4, 0, 0, 0};
  sws_scale(s_->scale, src, srcStride, 0, s_->options.height, s_->frame->data, s_->frame->linesize);
  s_->frame->pts = s_->next++;
  return s_->Encode(s_->frame, error);
}

bool AvEncoder::Finish(std::string* error) {
  if (!s_->headerWritten) {
    if (error) *error = "not open";
    return false;
  }
  bool ok = s_->Encode(nullptr, error);
  // The trailer is written even when draining failed, and the first error is the one reported.
  int r = av_write_trailer(s_->format);
  if (ok && r < 0) {
    if (error) *error = "cannot finish the file: " + av::ErrorText(r);
    ok = false;
  }
  s_->Close();
  return ok;
}

// Close leaves the name alone, so it can still be asked for after Finish.
std::string AvEncoder::codecName() const { return s_->name; }

}  // namespace fc::codec
