// The push-messaging service: a registration token once the app subscribes, and messages sent
// to this install. Events are delivered on the main thread, from Update().
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fc::platform {

struct PushMessage {
  std::string from;  // the sender
  std::map<std::string, std::string> data;
};

class PushMessaging {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const PushMessage& message)>;

  virtual ~PushMessaging() = default;
  // Adds listeners of the two events (either may be empty). The first subscription asks the
  // service for a registration token.
  virtual void Subscribe(TokenHandler onToken, MessageHandler onMessage) = 0;
  // Delivers what arrived since the last call; the game calls it once a frame.
  virtual void Update() = 0;
};

// The desktop service: issues a random registration token on the first subscription and hands
// on messages posted to it (by tools or tests), in order.
class LocalPushMessaging : public PushMessaging {
 public:
  void Subscribe(TokenHandler onToken, MessageHandler onMessage) override;
  void Update() override;

  // Queues a message for the next Update().
  void Post(PushMessage message);
  const std::string& token() const { return token_; }

 private:
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
  std::string token_;
  bool tokenPending_ = false;
  std::deque<PushMessage> inbox_;
};

}  // namespace fc::platform
