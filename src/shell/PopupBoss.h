// The boss offer at the start of a level with a boss: play starts the boss fight; closing it
// records the level so the offer does not come back for it.
#pragma once

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Text;
}

namespace game {

class ButtonAd;

class PopupBoss : public PopupBase {
 public:
  fc::Ref<ButtonAd> btnPlay;  // used as a plain button, through its inner button
  fc::Ref<fc::Text> descText;

 protected:
  void Start() override;
};

}  // namespace game
