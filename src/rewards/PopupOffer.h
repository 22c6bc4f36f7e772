// The unit-offer popup: the offered unit (avatar, name, damage, health), the watch-an-ad button
// and the progress label "(watched/required)". Every rewarded ad watched advances the offer's
// counter; when it reaches the offer's ads the unit is placed on the board and the popup hides.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "src/player/Race.h"
#include "src/shell/PopupFullScreen.h"

namespace fc {
class Button;
class Image;
class Text;
}  // namespace fc

namespace game {

class UnitOffer;

class PopupOffer : public PopupFullScreen {
 public:
  fc::Ref<fc::Image> unitAvatar;
  fc::Ref<fc::Text> unitName;
  fc::Ref<fc::Text> unitDamage;
  fc::Ref<fc::Text> unitHealth;
  fc::Ref<fc::Button> adsButton;  // carries a ButtonAd
  fc::Ref<fc::Text> adsCountText;

  // The offer shown: a copy, so an icon that goes with its level scene leaves it intact.
  struct Offer {
    std::string offerId;
    Race race = Race::Melee;
    int32_t level = 0;
    int32_t adsRequired = 0;
    std::string OfferName() const;
  };

  using PopupFullScreen::Show;
  void Show(const UnitOffer& offer);
  const Offer& currentOffer() const { return _currentOffer; }

  // The watch button's action (public so that tests reach it as a tap does).
  void OnWatch();

 protected:
  void Start() override;

 private:
  void SetCountText(int32_t count);
  // The count is complete: the unit on a free cell and the popup hidden, or, with the board
  // full, the popup hidden and the alert (the count stays complete for the next press).
  void Complete();

  Offer _currentOffer;
};

}  // namespace game
