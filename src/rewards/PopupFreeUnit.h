// A free unit of the player's chosen race: two choice buttons with their selection frames and a
// Claim button that places a lowest-level unit of the chosen race on a free cell. Offered by the
// level flow every few levels or defeats.
#pragma once

#include "engine/core/Object.h"
#include "src/player/Race.h"
#include "src/shell/PopupBase.h"

namespace fc {
class Button;
class GameObject;
}  // namespace fc

namespace game {

class PopupFreeUnit : public PopupBase {
 public:
  fc::Ref<fc::Button> meleeUnit;
  fc::Ref<fc::Button> rangerUnit;
  fc::Ref<fc::GameObject> meleeSelectedFrame;
  fc::Ref<fc::GameObject> rangerSelectedFrame;
  fc::Ref<fc::Button> claimButton;

  // Shows the choice with no race marked and Claim not interactable; not shown without a level
  // battle, during a fight, or with the board full.
  void Show() override;
  void Select(Race race);
  void OnClaim();
  Race selected() const { return _selected; }

 protected:
  void Start() override;

 private:
  Race _selected = Race::Melee;
};

}  // namespace game
