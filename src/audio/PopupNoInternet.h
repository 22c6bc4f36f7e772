// The no-internet notice. While it is shown the level flow's connection watch pauses
// (GameInfo.IsPopupNoInternetShow). Its OK button hides it and has the level flow check the
// connection again, which shows it again at once while the network stays unreachable.
#pragma once

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
}

namespace game {

class PopupNoInternet : public PopupBase {
 public:
  fc::Ref<fc::Button> BtnOk;

  void Show() override;
  void Hide() override;
  void Ok();

 protected:
  void Start() override;
};

}  // namespace game
