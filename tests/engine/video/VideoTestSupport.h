// Small clips for the video tests: every picture one flat grey, a different one for each, so a
// test can tell which picture it got through a lossy codec.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoEncoder.h"

namespace fc::videotest {

// The grey of picture `i` of `frames`: far enough apart to survive compression.
inline int GreyOf(int i, int frames) { return 30 + (frames > 1 ? i * 190 / (frames - 1) : 0); }

// The grey at the middle of an RGBA picture.
inline int GreyAt(const std::vector<uint8_t>& pixels, int width, int height) {
  if (pixels.empty()) return -1;
  return pixels[(size_t(height / 2) * size_t(width) + size_t(width / 2)) * 4];
}

// Writes `frames` pictures (0 makes a file with a video stream and no picture).
inline void WriteClip(const std::string& path, int frames, int fps = 10, int size = 32) {
  VideoEncoderOptions o;
  o.width = o.height = size;
  o.fps = fps;
  o.crf = 10;
  VideoEncoder encoder;
  std::string error;
  ASSERT_TRUE(encoder.Open(path, o, &error)) << error;
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 255);
  for (int i = 0; i < frames; ++i) {
    const auto g = uint8_t(GreyOf(i, frames));
    for (size_t p = 0; p < rgba.size(); p += 4) rgba[p] = rgba[p + 1] = rgba[p + 2] = g;
    ASSERT_TRUE(encoder.Write(rgba.data(), &error)) << error;
  }
  ASSERT_TRUE(encoder.Finish(&error)) << error;
}

// Waits for another thread (a decoding one) to bring `done` about: true once it holds, false
// after `seconds`. The tests wait only for what a thread of the code under test must do.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace fc::videotest
