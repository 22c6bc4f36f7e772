// The level's interface on portrait screens of three shapes, with and without safe insets: the
// banner strip reserves the banner's full height and no button reaches into it; the side
// buttons, the progress strip, the title and the gem counter keep apart; a tap on the lowest
// pixel row of FIGHT starts the fight instead of opening the advertisement.
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/ads/HouseAdViews.h"
#include "src/battle/UIGameController.h"
#include "src/battle/hud/HudLayout.h"
#include "src/battle/hud/LevelLoop.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace game::test {
namespace {

struct Shape {
  const char* name;
  int width, height;
  float top, bottom;  // safe insets, pixels
};
constexpr Shape kShapes[] = {
    {"9:16", 1080, 1920, 0, 0},
    {"9:19.5", 1080, 2340, 0, 0},
    {"3:4", 1440, 1920, 0, 0},
    {"9:19.5 notched", 1080, 2340, 132, 102},
    {"9:16 small window", 540, 960, 0, 0},
    {"3:4 notched", 1536, 2048, 60, 40},
};

bool Overlap(const fc::Rect& a, const fc::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

class HudLayoutTest : public BattleTest {
 protected:
  void TearDown() override {
    fc::Screen::SetSafeInsets(0.f, 0.f);
    BattleTest::TearDown();
  }
  // The level scene with the HUD over it and the house banner shown at the bottom.
  void Open(const Shape& shape) {
    fc::Screen::SetSize(shape.width, shape.height);
    fc::Screen::SetSafeInsets(shape.top, shape.bottom);
    // One HUD and one banner at a time: those of the last shape go.
    for (const char* kept : {"UIGameController", "LevelSceneManager", "Ads"})
      if (fc::GameObject* g = fc::GameObject::Find(kept)) fc::GameObject::Destroy(g);
    world_.Frames(1);
    Load(kLevelBaseScene);
    BuildLevelLoop(*world_.engine().scenes().activeScene());
    banner_ = {};
    // Kept across the level scene the HUD's flow may load again, as the ad network's views are.
    fc::GameObject* ads = fc::GameObject::Create("Ads");
    fc::GameObject::DontDestroyOnLoad(ads);
    banner_.Build(ads, [this] { ++bannerClicks_; });
    banner_.Show(fc::platform::BannerSize::Banner, fc::platform::BannerPosition::Bottom);
    world_.Frames(2);
    // The HUD's flow loads the level scene again: its controller is a new one.
    level_ = FindIn<GameController>();
  }
  fc::Rect RectOf(const std::string& name) {
    // Hidden elements too (the ad buttons, the hint button): their place counts as well.
    fc::GameObject* g = nullptr;
    for (fc::Scene* scene : world_.engine().scenes().loadedScenes())
      for (const auto& root : scene->roots())
        for (auto* rt : root->GetComponentsInChildren<fc::RectTransform>(true))
          if (!g && rt->gameObject()->name() == name) g = rt->gameObject();
    if (!g && banner_.root())
      for (auto* rt : banner_.root()->GetComponentsInChildren<fc::RectTransform>(true))
        if (!g && rt->gameObject()->name() == name) g = rt->gameObject();
    EXPECT_NE(g, nullptr) << name;
    auto* rt = g ? fc::RectTransform::Of(g) : nullptr;
    return rt ? rt->WorldRect() : fc::Rect{};
  }

  fc::platform::HouseAdBannerView banner_;
  int bannerClicks_ = 0;
};

TEST_F(HudLayoutTest, ButtonsStayOffTheBannerAndTheSideButtonsKeepApart) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Open(shape);
    const fc::Rect ad = RectOf(fc::platform::HouseAdBannerView::kBannerName);
    const fc::Rect reserved = RectOf("PanelBannerAd");
    // The strip covers the banner from the screen's edge up.
    EXPECT_LE(reserved.y, ad.y + 0.01f);
    EXPECT_GE(reserved.yMax(), ad.yMax() - 0.01f);
    for (const char* button :
         {"FightButton", "BuyMeleeButton", "BuyRangerButton", "BuyMeleeAdButton",
          "BuyRangerAdButton", "MeleeOffer", "RangerOffer"}) {
      const fc::Rect r = RectOf(button);
      EXPECT_FALSE(Overlap(r, ad)) << button;
      EXPECT_GE(r.y, reserved.yMax()) << button;
    }
    // The top of the HUD: nothing overlaps, and all of it keeps below the safe top edge.
    const std::vector<std::string> top = {
        "UIGame_BtnSetting", "UIGame_BtnCollection", "UIGame_BtnGacha", "UIGame_BtnHint",
        "UIGame_BtnDebug",   "LevelProgress",        "GemBox",          "LevelTitle"};
    const fc::Canvas* canvas = fc::GameObject::Find("UIGameController")->GetComponent<fc::Canvas>();
    const float safeTop = canvas->canvasRect().yMax() - shape.top / canvas->scaleFactor();
    const fc::Rect free = canvas->canvasRect();
    for (size_t i = 0; i < top.size(); ++i) {
      const fc::Rect a = RectOf(top[i]);
      EXPECT_LE(a.yMax(), safeTop + 0.01f) << top[i];
      EXPECT_GE(a.x, free.x) << top[i];
      EXPECT_LE(a.xMax(), free.xMax()) << top[i];
      // Everything at the top ends within the top block the camera keeps clear of.
      EXPECT_GE(a.y, safeTop - HudLayout::kTopBlock - 0.01f) << top[i];
      for (size_t j = i + 1; j < top.size(); ++j)
        EXPECT_FALSE(Overlap(a, RectOf(top[j]))) << top[i] << " and " << top[j] << " at " << a.x
                                                 << "," << a.y << " " << a.width << "x" << a.height;
    }
  }
}

TEST_F(HudLayoutTest, ATapOnTheLowestPixelRowOfFightStartsTheFight) {
  for (const Shape& shape : {kShapes[0], kShapes[3]}) {
    SCOPED_TRACE(shape.name);
    Open(shape);
    Put(7, 0, Race::Melee);
    const fc::Rect fight = RectOf("FightButton");
    const fc::Canvas* canvas = fc::GameObject::Find("Canvas")->GetComponent<fc::Canvas>();
    // The middle of the lowest screen pixel row the button covers.
    fc::Vec2 p = canvas->CanvasToScreen({fight.center().x, fight.y});
    p.y = std::ceil(p.y) + 0.5f;
    bannerClicks_ = 0;
    fc::Input::Feed({0, fc::TouchPhase::Began, p});
    fc::Input::Feed({0, fc::TouchPhase::Ended, p});
    world_.Frames(2);
    EXPECT_TRUE(Level().IsPlaying());
    EXPECT_EQ(bannerClicks_, 0);
  }
}

}  // namespace
}  // namespace game::test
