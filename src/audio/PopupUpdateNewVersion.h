// Asks the player to update to a newer version in the store. The button opens the store page
// and the popup stays: it keeps asking until the player closes it.
#pragma once

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
}

namespace game {

class PopupUpdateNewVersion : public PopupBase {
 public:
  fc::Ref<fc::Button> BtnUpdate;

 protected:
  void Start() override;
};

}  // namespace game
