// The rating request: a row of five stars (Box5Star) and a submit button. Submitting stores
// HasRate and opens the store page whatever the stars; closing leaves the offer open for later.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "src/shell/PopupBase.h"
#include "src/util/BaseController.h"

namespace fc {
class Button;
class Image;
}  // namespace fc

namespace game {

// One star: a button whose first child image is the lit look.
class StarRate : public BaseController {
 public:
  int StarID = 0;  // 1-based position in the row

  void SetActive();   // lit
  void SetDisable();  // dark
  bool IsLit() const;
  fc::Button* button() const { return _button.Get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  fc::Ref<fc::Button> _button;
  fc::Ref<fc::Image> _starLight;
};

class Box5Star : public BaseController {
 public:
  std::vector<fc::Ref<StarRate>> ArrStar;  // left to right

  // Lights stars 1..n and darkens the rest.
  void HandleRating(int n);
  int GetNumStar() const { return _numStarRate; }
  void Reset();

 protected:
  void Start() override;

 private:
  int _numStarRate = 0;
};

class PopupRate : public PopupBase {
 public:
  fc::Ref<game::Box5Star> Box5Star;
  fc::Ref<fc::Button> BtnRate;  // submit

  // Shows the popup with every star dark and logs "rate_show".
  void Show() override;
  void Submit();

 protected:
  void Start() override;
};

}  // namespace game
