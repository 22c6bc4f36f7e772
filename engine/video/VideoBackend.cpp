#include "engine/video/VideoBackend.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace fc {

namespace {

// Opens and decodes on a thread of its own, `capacity` pictures ahead of the main thread.
// The thread waits while the queue is full, so a clip costs a few pictures of memory and no
// processor time between them; the destructor stops and joins it (it finishes at most the
// picture it is decoding).
class DecodingStream : public VideoStream {
 public:
  DecodingStream(std::string path, int capacity)
      : capacity_(size_t(std::max(1, capacity))),
        thread_([this, p = std::move(path)] { Run(p); }) {}

  ~DecodingStream() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  State state() override {
    std::lock_guard lock(mutex_);
    return state_;
  }
  std::string problem() override {
    std::lock_guard lock(mutex_);
    return problem_;
  }
  size_t queued() override {
    std::lock_guard lock(mutex_);
    return ready_.size();
  }
  int width() const override { return width_.load(); }
  int height() const override { return height_.load(); }
  double frameRate() const override { return rate_.load(); }

  bool TakeFrame(double clock, VideoFrame& into) override {
    {
      std::lock_guard lock(mutex_);
      if (ready_.empty() || ready_.front().pts > clock) return false;
      while (ready_.size() > 1 && ready_[1].pts <= clock) {
        spare_.push_back(std::move(ready_.front()));
        ready_.pop_front();
      }
      // The caller's old buffer becomes a spare the thread decodes into.
      std::swap(into, ready_.front());
      spare_.push_back(std::move(ready_.front()));
      ready_.pop_front();
    }
    wake_.notify_one();
    return true;
  }

 private:
  void Run(const std::string& path) {
    VideoDecoder decoder;
    std::string why;
    if (!decoder.Open(path, &why)) return Fail(why);
    width_ = decoder.width();
    height_ = decoder.height();
    rate_ = decoder.frameRate();
    const double frameTime = 1.0 / decoder.frameRate();
    double offset = 0;      // playback time of the current pass's start
    double lastPts = -1;    // of the last picture queued, in playback time
    int64_t inPass = 0;     // pictures decoded in this pass
    bool reported = false;  // a later problem is told once
    VideoFrame frame;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || ready_.size() < capacity_; });
        if (stop_) return;
        if (!spare_.empty()) {
          frame = std::move(spare_.back());
          spare_.pop_back();
        }
      }
      if (decoder.Next(frame, &why)) {
        frame.pts = std::max(offset + frame.pts, lastPts + 1e-6);
        lastPts = frame.pts;
        ++inPass;
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(frame));
        if (state_ == State::Preparing) state_ = State::Prepared;
        continue;
      }
      if (inPass == 0) {
        // Nothing decodes at all: the file holds no picture this decoder can show. (After a
        // rewind of a clip that played, the same: it cannot be played again.)
        if (lastPts < 0) return Fail(why.empty() ? "no frames" : why);
        return Stall("cannot loop: " + (why.empty() ? std::string("no frames") : why), reported);
      }
      if (!why.empty() && !reported) {
        reported = true;
        std::lock_guard lock(mutex_);
        problem_ = "ends early: " + why;
      }
      // Loop: the next pass starts one picture after the last one of this pass.
      offset = lastPts + frameTime;
      inPass = 0;
      if (!decoder.Rewind(&why)) return Stall("cannot loop: " + why, reported);
    }
  }

  void Fail(const std::string& why) {
    std::lock_guard lock(mutex_);
    state_ = State::Failed;
    problem_ = why;
  }
  // Decoding ends; the pictures queued are still handed out and the last one stays.
  void Stall(const std::string& why, bool reported) {
    std::lock_guard lock(mutex_);
    if (!reported) problem_ = why;
  }

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<VideoFrame> ready_;
  std::vector<VideoFrame> spare_;
  bool stop_ = false;
  State state_ = State::Preparing;
  std::string problem_;
  std::atomic<int> width_{0};
  std::atomic<int> height_{0};
  std::atomic<double> rate_{30.0};
  std::thread thread_;  // last: starts once every member above exists
};

// Prepared once the file proves to be a video; hands out the first picture (the one the probe
// decoded) and no other.
class ProbedStream : public VideoStream {
 public:
  explicit ProbedStream(const std::string& path) {
    VideoDecoder decoder;
    std::string why;
    if (!decoder.Open(path, &why)) {
      problem_ = why;
    } else if (!decoder.Next(first_, &why)) {
      problem_ = why.empty() ? "no frames" : why;
    } else {
      prepared_ = true;
      pending_ = true;
      width_ = decoder.width();
      height_ = decoder.height();
      rate_ = decoder.frameRate();
    }
  }
  State state() override { return prepared_ ? State::Prepared : State::Failed; }
  std::string problem() override { return prepared_ ? std::string() : problem_; }
  size_t queued() override { return pending_ ? 1 : 0; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  double frameRate() const override { return rate_; }
  bool TakeFrame(double clock, VideoFrame& into) override {
    if (!pending_ || clock < first_.pts) return false;
    pending_ = false;
    std::swap(into, first_);
    return true;
  }

 private:
  bool prepared_ = false;
  bool pending_ = false;
  VideoFrame first_;
  std::string problem_;
  int width_ = 0;
  int height_ = 0;
  double rate_ = 30;
};

class DecodingBackend : public IVideoBackend {
 public:
  explicit DecodingBackend(int queued) : queued_(queued) {}
  const char* name() const override { return "decoding"; }
  std::unique_ptr<VideoStream> Open(const std::string& path) override {
    return std::make_unique<DecodingStream>(path, queued_);
  }

 private:
  int queued_;
};

class NullBackend : public IVideoBackend {
 public:
  const char* name() const override { return "null"; }
  std::unique_ptr<VideoStream> Open(const std::string& path) override {
    return std::make_unique<ProbedStream>(path);
  }
};

}  // namespace

std::unique_ptr<IVideoBackend> MakeDecodingVideoBackend(int queued) {
  return std::make_unique<DecodingBackend>(queued);
}
std::unique_ptr<IVideoBackend> MakeNullVideoBackend() { return std::make_unique<NullBackend>(); }
std::unique_ptr<IVideoBackend> MakeVideoBackend(bool headless) {
  return headless ? MakeNullVideoBackend() : MakeDecodingVideoBackend();
}

VideoSystem::VideoSystem(Engine&) : backend_(MakeNullVideoBackend()) {}

void VideoSystem::SetBackend(std::unique_ptr<IVideoBackend> backend) {
  backend_ = backend ? std::move(backend) : MakeNullVideoBackend();
}

}  // namespace fc
