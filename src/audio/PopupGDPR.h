// The consent request shown at the first loading: game time stands still until the player
// accepts or declines; either answer is stored for good and starts advertising.
#pragma once

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
class Text;
}  // namespace fc

namespace game {

class PopupGDPR : public PopupBase {
 public:
  fc::Ref<fc::Text> Desc;
  fc::Ref<fc::Button> BtnPrivacyPolicy;
  fc::Ref<fc::Button> BtnAccpet;
  fc::Ref<fc::Button> BtnDecline;

  void Accept();
  void Decline();
  void OpenPrivacyPolicy();

 protected:
  void Start() override;

 private:
  void Answer(bool accepted);
};

}  // namespace game
