/*
 * Wires the three buttons in Start and sends both answers through Answer, where they differ only
 * in the stored flag and the acceptance event. Opening the privacy policy answers nothing, so time
 * stays frozen and the question stays open.
 */
#include "src/audio/PopupGDPR.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "src/ads/AdController.h"
#include "src/player/DataManager.h"
#include "src/services/AnalyticController.h"
#include "src/shell/MainController.h"
#include "src/shell/ShellServices.h"

namespace game {

void PopupGDPR::Start() {
  PopupBase::Start();
  fc::Time::SetTimeScale(0.f);
  fc::Ref<PopupGDPR> self(this);
  if (BtnAccpet)
    BtnAccpet->onClick.AddListener([self] {
      if (self) self->Accept();
    });
  if (BtnDecline)
    BtnDecline->onClick.AddListener([self] {
      if (self) self->Decline();
    });
  if (BtnPrivacyPolicy)
    BtnPrivacyPolicy->onClick.AddListener([self] {
      if (self) self->OpenPrivacyPolicy();
    });
}

void PopupGDPR::Accept() { Answer(true); }

void PopupGDPR::Decline() { Answer(false); }

void PopupGDPR::Answer(bool accepted) {
  // Undoes the zero scale set in Start, whichever way the player answered.
  fc::Time::SetTimeScale(1.f);
  UserData& user = *DataManager::Instance().UserData;
  user.SetIsAcceptGDPR(accepted);
  user.SetWaitAcceptGDPR(false);
  auto* main = MainController();
  if (accepted && main && main->AnalyticController)
    main->AnalyticController->LogEvent("general_accept_gdpr");
  Hide();
  // Runs after both flags are stored, so on this path advertising starts with the question already
  // settled.
  if (main && main->AdController) main->AdController->InitAds();
}

void PopupGDPR::OpenPrivacyPolicy() { game::OpenPrivacyPolicy(); }

}  // namespace game
