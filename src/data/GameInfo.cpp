#include "src/data/GameInfo.h"

namespace game {

void GameInfo::ResetForTests() {
  speed = 1;
  TimeLoadingStart = fc::DateTime::MinValue();
  IsCampainDayChange = false;
  IsLastestCheckNetworkFail = false;
  IsLastestCheckInternetFail = false;
  IsPopupNoInternetShow = false;
  IsPauseByShowOtherAds = false;
}

}  // namespace game
