// The no-internet notice. While it is shown the level flow's connection watch pauses
// (GameInfo.IsPopupNoInternetShow); it closes with its close button, as every popup does.
#pragma once

#include "src/shell/PopupBase.h"

namespace game {

class PopupNoInternet : public PopupBase {
 public:
  void Show() override;
  void Hide() override;
};

}  // namespace game
