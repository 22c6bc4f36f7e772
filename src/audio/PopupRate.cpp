/*
 * Keeps a row of stars in step with the last one pressed and reports the count when the player
 * submits. Box5Star numbers the stars and listens to their buttons, StarRate switches one light,
 * and PopupRate resets the row at each show and reads the count in Submit. Pressing a star stores
 * and logs no rating by itself.
 */
#include "src/audio/PopupRate.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "src/player/DataManager.h"
#include "src/services/AnalyticController.h"
#include "src/shell/MainController.h"

namespace game {

namespace {
AnalyticController* Analytics() {
  auto* main = BaseController::MainController();
  return main ? main->AnalyticController.Get() : nullptr;
}
}  // namespace

// A star without children has no light: the setters then do nothing and IsLit stays false.
void StarRate::Awake() {
  _button = gameObject()->GetComponent<fc::Button>();
  if (gameObject()->childCount() > 0)
    _starLight = gameObject()->GetChild(0)->GetComponent<fc::Image>();
}

void StarRate::Start() { SetDisable(); }

void StarRate::SetActive() {
  if (_starLight) _starLight->gameObject()->SetActive(true);
}

void StarRate::SetDisable() {
  if (_starLight) _starLight->gameObject()->SetActive(false);
}

bool StarRate::IsLit() const { return _starLight && _starLight->gameObject()->activeSelf(); }

void Box5Star::Start() {
  fc::Ref<Box5Star> self(this);
  for (size_t i = 0; i < ArrStar.size(); ++i) {
    StarRate* star = ArrStar[i].Get();
    if (!star) continue;
    // Captured by value, so each listener keeps its own star number after the loop moves on.
    const int id = static_cast<int>(i) + 1;
    star->StarID = id;
    if (fc::Button* b = star->gameObject()->GetComponent<fc::Button>())
      b->onClick.AddListener([self, id] {
        if (!self) return;
        fc::Log::Info("Star Change: " + std::to_string(id));
        self->HandleRating(id);
      });
  }
}

// Counts the stars it really lights: with five stars and n = 3, indexes 0, 1 and 2 light up and
// the count is 3. An empty slot is skipped and not counted, and n = 0 darkens the row.
void Box5Star::HandleRating(int n) {
  _numStarRate = 0;
  for (size_t i = 0; i < ArrStar.size(); ++i) {
    StarRate* star = ArrStar[i].Get();
    if (!star) continue;
    if (static_cast<int>(i) < n) {
      star->SetActive();
      ++_numStarRate;
    } else {
      star->SetDisable();
    }
  }
}

void Box5Star::Reset() { HandleRating(0); }

void PopupRate::Start() {
  PopupBase::Start();
  fc::Ref<PopupRate> self(this);
  if (BtnRate)
    BtnRate->onClick.AddListener([self] {
      if (self) self->Submit();
    });
  CloseCallback.push_back([] {
    if (auto* a = Analytics()) a->LogEvent("rate_not_now");
  });
}

void PopupRate::Show() {
  PopupBase::Show();
  // Clears the count too, so stars from an earlier showing can't reach a later rate_submit.
  if (Box5Star) Box5Star->Reset();
  if (auto* a = Analytics())
    a->LogEvent("rate_show", "rate_position",
                static_cast<int64_t>(DataManager::Instance().UserData->CurrentLevel()));
}

void PopupRate::Submit() {
  // Stored before the store page opens, so a kill on the way there never offers it again.
  DataManager::Instance().SettingData->SetHasRate(true);
  if (auto* main = MainController()) main->OpenAppInStore();
  // Stays 0 when the player submits without pressing a star, and is still logged.
  const int stars = Box5Star ? Box5Star->GetNumStar() : 0;
  if (auto* a = Analytics()) a->LogEvent("rate_submit", "rate_star", static_cast<int64_t>(stars));
  Hide();
}

}  // namespace game
