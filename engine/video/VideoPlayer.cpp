#include "engine/video/VideoPlayer.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace fc {

namespace {
// A clip whose pictures come this late (the decoding fell behind, the game stalled) picks up
// from the picture it shows instead of racing through the ones it missed.
constexpr double kMaxLag = 0.25;
}  // namespace

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Prepare() { Open(); }

void VideoPlayer::Play() {
  wanted_ = true;
  playing_ = true;
  if (!stream_ || failed_ || url != opened_) Open();
}

void VideoPlayer::Stop() {
  wanted_ = false;
  playing_ = false;
  stream_.reset();
  prepared_ = false;
}

void VideoPlayer::Open() {
  stream_.reset();
  prepared_ = false;
  failed_ = false;
  reported_ = false;
  error_.clear();
  opened_ = url;
  clock_ = 0;
  framesShown_ = 0;
  if (!gameObject() || !isActiveAndEnabled()) return;  // opened when enabled
  Engine* engine = Engine::Current();
  if (!engine) return;
  stream_ = engine->Get<VideoSystem>().backend().Open(url);
  // The null backend knows at once; a decoding one tells within a frame or two.
  Advance(0);
}

void VideoPlayer::Advance(double seconds) {
  if (!stream_) return;
  if (!prepared_) {
    switch (stream_->state()) {
      case VideoStream::State::Preparing: return;
      case VideoStream::State::Failed: {
        std::string why = stream_->problem();
        stream_.reset();
        failed_ = true;
        playing_ = false;
        error_ = why;
        Report("cannot play " + url + ": " + why);
        if (errorReceived) errorReceived(*this, why);
        return;
      }
      case VideoStream::State::Prepared: break;
    }
    prepared_ = true;
    clock_ = 0;
    // The first picture is there already (a decoding stream is prepared once it is queued);
    // playback time starts at 0, where the clips' first picture is.
    if (stream_->TakeFrame(0.0, frame_)) Show();
    if (prepareCompleted) prepareCompleted(*this);
    return;
  }
  if (!playing_) return;
  clock_ += seconds;
  if (stream_->TakeFrame(clock_, frame_)) {
    if (clock_ - frame_.pts > kMaxLag) clock_ = frame_.pts;
    Show();
  }
  if (!reported_) {
    std::string later = stream_->problem();
    if (!later.empty()) Report(url + ": " + later);
  }
}

void VideoPlayer::Show() {
  const VideoFrame& frame = frame_;
  if (!texture_ || texture_->width() != frame.width || texture_->height() != frame.height) {
    texture_ = std::make_shared<Texture>(frame.width, frame.height);
    // A picture that changes every frame gains nothing from mipmaps and would pay for them.
    texture_->mipmaps = false;
    texture_->name = textureName;
    if (!textureName.empty()) RegisterTexture(textureName, texture_);
  }
  // The buffers trade places: the texture takes the decoded picture, the stream gets the old
  // buffer back to decode into.
  std::swap(texture_->mutablePixels(), frame_.pixels);
  ++framesShown_;
}

void VideoPlayer::Report(const std::string& warning) {
  reported_ = true;
  Log::Warning("[VideoPlayer] " + warning);
}

void VideoPlayer::OnEnable() {
  if (wanted_ && !stream_) {
    Open();
    playing_ = true;
  }
}

void VideoPlayer::Update() { Advance(Engine::Current()->time().unscaledDeltaTime); }

void VideoPlayer::OnDisable() {
  stream_.reset();
  prepared_ = false;
}

void VideoPlayer::OnDestroy() {
  wanted_ = false;
  stream_.reset();
}

}  // namespace fc
