/*
 * Builds the inside of the unit popups from engine UI objects and sets up the persistent object
 * that holds the unit offers. BuildUnitPopups hands the registry's popups to their own builders; a
 * builder hangs its widgets under MainObj and stores references in the popup's fields, one of
 * which also marks the popup as built. The cards and the offer icon are passed on as prefabs,
 * functions that build the object under a given parent when one is wanted. BuildOfferManager works
 * apart from the registry.
 */
#include "src/scenes/UnitPopups.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ads/ButtonAd.h"
#include "src/art/textures/ArtTextures.h"
#include "src/battle/UnitManager.h"
#include "src/rewards/OfferManager.h"
#include "src/rewards/PopupCollection.h"
#include "src/rewards/PopupFreeUnit.h"
#include "src/rewards/PopupOffer.h"
#include "src/rewards/PopupUnlockUnit.h"
#include "src/rewards/TabGroup.h"
#include "src/rewards/UnitCard.h"
#include "src/shell/PopupController.h"
#include "src/ui/UiKit.h"

namespace game {

using fc::GameObject;
using fc::Vec2;

namespace {

// Offers a race: from the lowest offered level to the last unit level.
constexpr int kOffersPerRace = 8;
const fc::Vec4 kHealth{0.45f, 0.92f, 0.45f, 1.f};
const fc::Vec4 kDamage{1.f, 0.55f, 0.45f, 1.f};

void SetPanelSize(PopupBase& popup, Vec2 size) {
  if (auto* rt = popup.MainObj ? fc::RectTransform::Of(popup.MainObj.Get()) : nullptr)
    rt->sizeDelta = size;
}

// An empty sprite name leaves an image to be filled in later, without preserveAspect. Raycasts are
// off so that a picture lying on a button does not take the tap.
fc::Image* Sprite(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                  Vec2 size, const std::string& sprite = "") {
  auto* image = ui::Rect(name, parent, anchor, position, size)->AddComponent<fc::Image>();
  image->sprite = sprite;
  image->preserveAspect = !sprite.empty();
  image->raycastTarget = false;
  return image;
}

// A caption and its value side by side ("HP 1,600"); the value's label is returned.
fc::Text* Stat(GameObject* parent, const std::string& name, const std::string& caption,
               fc::Vec4 color, Vec2 position, Vec2 size, int fontSize) {
  // Caption and value split the row 40 to 60: in a row 360 wide the caption covers 0 to 144 and
  // the value 144 to 360. The row is anchored to its parent's centre; to hang it elsewhere, move
  // the row, which is the parent of the returned label.
  GameObject* row = ui::Rect(name + "Row", parent, {0.5f, 0.5f}, position, size);
  auto* c = ui::Label(name + "Caption", row, caption, fontSize, {0.f, 0.5f}, {size.x * 0.2f, 0.f},
                      {size.x * 0.4f, size.y});
  c->color = color;
  return ui::Label(name, row, "0", fontSize, {1.f, 0.5f}, {-size.x * 0.3f, 0.f},
                   {size.x * 0.6f, size.y});
}

// The unit block of the unlock and offer popups: avatar, name, damage and health.
void UnitBlock(GameObject* panel, float top, fc::Ref<fc::Image>& avatar, fc::Ref<fc::Text>& name,
               fc::Ref<fc::Text>& damage, fc::Ref<fc::Text>& health) {
  // `top` is measured from the panel's top edge, down being negative. With -180 the avatar frame
  // is centred at -410, the name at -710 and the stats at -810.
  GameObject* frame =
      ui::Rect("AvatarFrame", panel, {0.5f, 1.f}, {0.f, top - 230.f}, {460.f, 460.f});
  ui::Panel(frame, ui::kPanelInner, false);
  avatar = Sprite(frame, "UnitAvatar", {0.5f, 0.5f}, {0.f, 0.f}, {420.f, 420.f}, "UI/Gem");
  name = ui::Label("UnitName", panel, "", 70, {0.5f, 1.f}, {0.f, top - 530.f}, {760.f, 100.f});
  damage = Stat(panel, "UnitDamage", "DMG", kDamage, {-190.f, 0.f}, {360.f, 80.f}, 52);
  health = Stat(panel, "UnitHealth", "HP", kHealth, {190.f, 0.f}, {360.f, 80.f}, 52);
  // Stat anchors its rows to the centre, so they are hung from the top edge here like the rest of
  // the block. Just y is rewritten, which keeps damage 190 left and health 190 right of the
  // middle.
  for (fc::Text* t : {damage.Get(), health.Get()})
    if (auto* rt = fc::RectTransform::Of(t->gameObject()->parent())) {
      rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
      rt->anchoredPosition.y = top - 630.f;
    }
}

// The white "AD" mark of what a rewarded ad pays for.
void AdBadge(GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* badge = ui::Rect("AdIcon", parent, anchor, position, size);
  badge->AddComponent<fc::Image>()->raycastTarget = false;
  // The font size is 45% of the badge's height, cut to a whole number: 90 gives 40, 56 gives 25.
  ui::Label("AdText", badge, "AD", static_cast<int>(size.y * 0.45f), {0.5f, 0.5f}, {0.f, 0.f}, size)
      ->color = ui::kInk;
}

// A watch-an-ad button: orange, the "AD" badge at its left and its label.
fc::Button* AdButton(const std::string& name, GameObject* panel, Vec2 position, Vec2 size,
                     fc::Ref<fc::Text>& label, const std::string& text) {
  // The caption is empty because the label is made below, shifted to clear the badge. On a button
  // 560 wide the badge covers 35 to 125 and the label 145 to 505.
  fc::Button* button = ui::BigButton(name, panel, "", ui::kWatchAd, {0.5f, 0.f}, position, size);
  auto* ad = button->gameObject()->AddComponent<ButtonAd>();
  ad->button = button;
  AdBadge(button->gameObject(), {0.f, 0.5f}, {80.f, 0.f}, {90.f, 90.f});
  label = ui::Label("Text", button->gameObject(), text, 60, {0.5f, 0.5f}, {45.f, 0.f},
                    {size.x - 200.f, size.y - 40.f});
  return button;
}

// Searches the panel's direct children and stops at the first one named "Title". Callers must
// allow for null: there may be no such child, or it may carry no Text.
fc::Text* FindTitle(PopupBase& popup) {
  if (!popup.MainObj) return nullptr;
  for (size_t i = 0; i < popup.MainObj->childCount(); ++i)
    if (GameObject* c = popup.MainObj->GetChild(i); c->name() == "Title")
      return c->GetComponent<fc::Text>();
  return nullptr;
}

void BuildFreeUnit(PopupFreeUnit& popup) {
  GameObject* panel = popup.MainObj.Get();
  // claimButton is assigned in the last statement, so once it is set the body is complete and a
  // second call must not add it again.
  if (!panel || popup.claimButton) return;
  SetPanelSize(popup, {960.f, 1000.f});
  if (fc::Text* t = FindTitle(popup)) t->text = "FREE UNIT";
  ui::Label("Hint", panel, "Choose the race of your free unit", 46, {0.5f, 1.f}, {0.f, -190.f},
            {820.f, 64.f});
  struct Choice {
    Race race;
    const char* name;
    const char* label;
    float x;
  };
  for (const Choice& c : {Choice{Race::Melee, "PopupFreeUnit_meleeUnit", "MELEE", -210.f},
                          Choice{Race::Ranger, "PopupFreeUnit_rangerUnit", "RANGER", 210.f}}) {
    // Made before the button at the same centre and 30 larger both ways, so that it shows as a
    // border of 15 around the button when switched on.
    GameObject* frame = ui::Rect(std::string(c.label) + "SelectedFrame", panel, {0.5f, 0.5f},
                                 {c.x, 10.f}, {380.f, 470.f});
    auto* glow = frame->AddComponent<fc::Image>();
    glow->color = ui::kGold;
    glow->type = fc::Image::Type::Sliced;
    glow->raycastTarget = false;
    frame->SetActive(false);
    fc::Button* b = ui::BigButton(c.name, panel, "", ui::kPanelInner, {0.5f, 0.5f}, {c.x, 10.f},
                                  {350.f, 440.f});
    const std::string avatar =
        std::string("Avatars/") + (c.race == Race::Melee ? "Melee_0" : "Ranger_0");
    Sprite(b->gameObject(), "Avatar", {0.5f, 1.f}, {0.f, -175.f}, {300.f, 300.f}, avatar);
    ui::Label("Race", b->gameObject(), c.label, 56, {0.5f, 0.f}, {0.f, 60.f}, {320.f, 80.f});
    if (c.race == Race::Melee) {
      popup.meleeSelectedFrame = frame;
      popup.meleeUnit = b;
    } else {
      popup.rangerSelectedFrame = frame;
      popup.rangerUnit = b;
    }
  }
  popup.claimButton = ui::BigButton("PopupFreeUnit_claimButton", panel, "CLAIM", ui::kGo,
                                    {0.5f, 0.f}, {0.f, 130.f}, {440.f, 150.f});
}

void BuildUnlockUnit(PopupUnlockUnit& popup) {
  GameObject* panel = popup.MainObj.Get();
  if (!panel || popup.buttonGold) return;
  popup.title = FindTitle(popup);
  UnitBlock(panel, -180.f, popup.unitAvatar, popup.unitName, popup.unitDamage, popup.unitHealth);
  ui::Label("BonusHint", panel, "Watch an ad for bonus gems", 44, {0.5f, 0.f}, {0.f, 390.f},
            {760.f, 70.f});
  // AdButton also hands back its label through buttonGoldText. It starts as "0" and, with the gem
  // icon at the right end, reads as an amount of gems.
  popup.buttonGold = AdButton("PopupUnlockUnit_buttonGold", panel, {0.f, 250.f}, {560.f, 170.f},
                              popup.buttonGoldText, "0");
  Sprite(popup.buttonGold->gameObject(), "GemIcon", {1.f, 0.5f}, {-70.f, 0.f}, {80.f, 80.f},
         art::kGemIcon);
}

void BuildOffer(PopupOffer& popup) {
  GameObject* panel = popup.MainObj.Get();
  if (!panel || popup.adsButton) return;
  UnitBlock(panel, -180.f, popup.unitAvatar, popup.unitName, popup.unitDamage, popup.unitHealth);
  ui::Label("OfferHint", panel, "Watch ads to get this unit", 44, {0.5f, 0.f}, {0.f, 400.f},
            {760.f, 70.f});
  fc::Ref<fc::Text> label;
  popup.adsButton =
      AdButton("PopupOffer_adsButton", panel, {0.f, 250.f}, {600.f, 170.f}, label, "GET");
  popup.adsCountText = ui::Label("PopupOffer_adsCountText", popup.adsButton->gameObject(), "(0/0)",
                                 50, {1.f, 0.5f}, {-110.f, 0.f}, {180.f, 90.f});
  // The label is narrowed from 400 to 220 to make room for the counter. On this button, 600 wide,
  // it now covers 180 to 400 and the counter 400 to 580.
  if (auto* rt = fc::RectTransform::Of(label->gameObject())) {
    rt->anchoredPosition = {-10.f, 0.f};
    rt->sizeDelta = {220.f, 110.f};
  }
}

// The lambda captures nothing, so the prefab stays valid after the builder has returned. Avatar
// and name are blank until the card is filled through its UnitCard fields.
fc::Prefab UnlockCard() {
  return {
      "UnitCard", [](GameObject* parent) {
        // Four cards take 896 of the content's width of 960 and three take 1080 of its height of
        // 1140, leaving 64 and 60 for the gaps. Redo both sums when the card size changes.
        GameObject* g = ui::Rect("UnitCard", parent, {0.f, 1.f}, {0.f, 0.f}, {224.f, 360.f});
        ui::Panel(g, ui::kPanelInner, false)->raycastTarget = false;
        auto* card = g->AddComponent<UnitCard>();
        card->avatar = Sprite(g, "Avatar", {0.5f, 1.f}, {0.f, -110.f}, {200.f, 200.f});
        card->unitName = ui::Label("UnitName", g, "", 34, {0.5f, 0.f}, {0.f, 125.f}, {210.f, 50.f});
        card->unitHealth = Stat(g, "UnitHealth", "HP", kHealth, {0.f, 0.f}, {210.f, 44.f}, 30);
        card->unitDmg = Stat(g, "UnitDmg", "DMG", kDamage, {0.f, 0.f}, {210.f, 44.f}, 30);
        // The rows made by Stat are re-anchored from the card's centre to its bottom edge, under
        // the name at 125.
        for (auto [t, y] :
             {std::pair{card->unitHealth.Get(), 75.f}, std::pair{card->unitDmg.Get(), 32.f}})
          if (auto* rt = fc::RectTransform::Of(t->gameObject()->parent())) {
            rt->anchorMin = rt->anchorMax = {0.5f, 0.f};
            rt->anchoredPosition = {0.f, y};
          }
        return g;
      }};
}

fc::Prefab LockedCard() {
  return {
      "UnitCardLocked", [](GameObject* parent) {
        // Same size and anchor as the unlocked card, so that both kinds fit the same grid.
        GameObject* g = ui::Rect("UnitCardLocked", parent, {0.f, 1.f}, {0.f, 0.f}, {224.f, 360.f});
        ui::Panel(g, {0.09f, 0.10f, 0.16f, 1.f}, false)->raycastTarget = false;
        auto* card = g->AddComponent<UnitCardLocked>();
        card->avatar = Sprite(g, "Avatar", {0.5f, 1.f}, {0.f, -110.f}, {200.f, 200.f});
        auto* q = ui::Label("Locked", g, "?", 90, {0.5f, 0.f}, {0.f, 75.f}, {200.f, 110.f});
        q->color = {0.55f, 0.57f, 0.66f, 1.f};
        return g;
      }};
}

void BuildCollection(PopupCollection& popup) {
  GameObject* panel = popup.MainObj.Get();
  if (!panel || popup.BeastTabButton) return;
  GameObject* tabsObj = ui::Rect("Tabs", panel, {0.5f, 1.f}, {0.f, -245.f}, {820.f, 130.f});
  auto* group = tabsObj->AddComponent<TabGroup>();
  // Set before the loop, which copies tabIdle into the images of the tab buttons.
  group->tabIdle = art::kDefaultFrameIdle;
  group->tabSelected = art::kDefaultFrameSelected;
  // The pages under the tabs; the card grid is 4 × 3 cards centred in the page.
  struct Page {
    Race race;
    const char* tab;
    const char* label;
    float x;
  };
  // The popup's fields speak of Beast and Human: Beast is the melee page, Human the ranger page.
  for (const Page& p : {Page{Race::Melee, "PopupCollection_BeastTabButton", "MELEE", -210.f},
                        Page{Race::Ranger, "PopupCollection_HumanTabButton", "RANGER", 210.f}}) {
    const bool melee = p.race == Race::Melee;
    GameObject* page = ui::Rect(melee ? "BeastTab" : "HumanTab", panel, {0.5f, 0.f}, {0.f, 620.f},
                                {960.f, 1160.f});
    GameObject* content = ui::Rect(melee ? "BeastTabContent" : "HumanTabContent", page,
                                   {0.5f, 0.5f}, {0.f, 0.f}, {960.f, 1140.f});
    // Both pages lie on the same spot, from 40 to 1200 above the panel's bottom edge, so both
    // start hidden and the tabs decide which one shows.
    page->SetActive(false);
    fc::Button* b = ui::BigButton(p.tab, tabsObj, p.label, ui::kNeutral, {0.5f, 0.5f}, {p.x, 0.f},
                                  {400.f, 120.f});
    auto* image = b->gameObject()->GetComponent<fc::Image>();
    image->sprite = group->tabIdle;
    auto* tab = b->gameObject()->AddComponent<TabButton>();
    tab->tabGroup = group;
    tab->background = image;
    tab->tabContent = page;
    // Called last, so that the group is handed a tab with its background and page in place.
    tab->Register();
    (melee ? popup.BeastTab : popup.HumanTab) = page;
    (melee ? popup.BeastTabContent : popup.HumanTabContent) = content;
    (melee ? popup.BeastTabButton : popup.HumanTabButton) = tab;
  }
  popup.unlockCardTemplate = UnlockCard();
  popup.lockCardTemplate = LockedCard();
}

// The icon on the battle view: a round frame with the unit's avatar, an "AD" badge and the
// caption "FREE".
fc::Prefab OfferIcon() {
  // The avatar's sprite and the button's click handler are left to the code that creates the icon.
  return {"UnitOffer", [](GameObject* parent) {
            GameObject* g = ui::Rect("UnitOffer", parent, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 200.f});
            auto* bg = g->AddComponent<fc::Image>();
            bg->color = ui::kWatchAd;
            bg->type = fc::Image::Type::Sliced;
            g->AddComponent<fc::Button>();
            Sprite(g, "Avatar", {0.5f, 0.5f}, {0.f, 10.f}, {176.f, 176.f});
            AdBadge(g, {1.f, 1.f}, {-20.f, -20.f}, {70.f, 56.f});
            ui::Label("Caption", g, "FREE", 44, {0.5f, 0.f}, {0.f, 10.f}, {190.f, 60.f});
            return g;
          }};
}

}  // namespace

// Popups the registry lacks are skipped. Since every builder checks its own popup, a later call
// fills those that have appeared since and leaves the finished ones alone.
void BuildUnitPopups(PopupController& registry) {
  if (registry.PopupFreeUnit) BuildFreeUnit(*registry.PopupFreeUnit);
  if (registry.PopupUnlockUnit) BuildUnlockUnit(*registry.PopupUnlockUnit);
  if (registry.PopupCollection) BuildCollection(*registry.PopupCollection);
  if (registry.PopupOffer) BuildOffer(*registry.PopupOffer);
}

OfferManager* BuildOfferManager() {
  // Nothing in this function puts the new manager into the context, so the once-per-run rule
  // depends on the manager being entered there elsewhere.
  if (OfferManager* there = Context().OfferManager.Get()) return there;
  GameObject* root = GameObject::Create("OfferManager");
  GameObject::DontDestroyOnLoad(root);
  root->SetActive(false);  // wired before it wakes
  auto* manager = root->AddComponent<OfferManager>();
  // Eight templates for a race, sixteen in total; list position j matches the number in the
  // object's name. As children of the root they live as long as it does.
  for (Race race : {Race::Melee, Race::Ranger}) {
    auto& list = race == Race::Melee ? manager->meleeOffers : manager->rangerOffers;
    for (int j = 0; j < kOffersPerRace; ++j) {
      // Templates only hold data: their objects stay inactive.
      GameObject* t = GameObject::Create(RaceName(race) + "Offer" + std::to_string(j), root);
      t->SetActive(false);
      list.emplace_back(t->AddComponent<UnitOffer>());
    }
  }
  manager->iconLook = OfferIcon();
  // Waking comes last: by now both offer lists and the icon's look are filled, so the manager's
  // start-up code can use them.
  root->SetActive(true);
  return manager;
}

}  // namespace game
