/*
 * Binds the update button to the main controller's store page call; without a main controller a
 * press does nothing.
 */
#include "src/audio/PopupUpdateNewVersion.h"

#include "engine/ui/Button.h"
#include "src/shell/MainController.h"

namespace game {

void PopupUpdateNewVersion::Start() {
  PopupBase::Start();
  if (BtnUpdate)
    BtnUpdate->onClick.AddListener([] {
      if (auto* main = BaseController::MainController()) main->OpenAppInStore();
    });
}

}  // namespace game
