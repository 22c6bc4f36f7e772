#include "platform/services/PushMessaging.h"

#include <random>

namespace fc::platform {

namespace {
// Drawn from the system's entropy, not from the game's seeded source: a replayed run must draw
// the same game numbers whether or not messaging subscribed.
std::string NewToken() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += kHex[device() % 16];
  return token;
}
}  // namespace

void LocalPushMessaging::Subscribe(TokenHandler onToken, MessageHandler onMessage) {
  if (onToken) tokenHandlers_.push_back(std::move(onToken));
  if (onMessage) messageHandlers_.push_back(std::move(onMessage));
  if (token_.empty()) {
    token_ = NewToken();
    tokenPending_ = true;
  }
}

void LocalPushMessaging::Post(PushMessage message) { inbox_.push_back(std::move(message)); }

void LocalPushMessaging::Update() {
  if (tokenPending_) {
    tokenPending_ = false;
    auto handlers = tokenHandlers_;
    for (auto& h : handlers) h(token_);
  }
  while (!inbox_.empty()) {
    PushMessage message = std::move(inbox_.front());
    inbox_.pop_front();
    auto handlers = messageHandlers_;
    for (auto& h : handlers) h(message);
  }
}

}  // namespace fc::platform
