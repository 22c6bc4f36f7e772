#include "src/data/ConfigGame.h"

namespace game {

void ConfigGame::ResetForTests() {
  EnableAnalytics = true;
  EnableAds = true;
  EnableRemoteConfig = true;
  EnableFCM = true;
  LastestVersionCode = 1;
  LevelStartCheckInternet = 5;
  CheckOnlyInternetReachAbility = true;
  EnableCrossPromo = false;
  LevelForStartShowCrossPromo = 2;
}

}  // namespace game
