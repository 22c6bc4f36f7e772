/*
 * Builds and drives two interface trees, a full-screen ad overlay and a banner strip, from a few
 * local helpers that create an object, place it and give it an image or text. Build creates a
 * view's tree and leaves its root inactive; Show then sets the content or placement and activates
 * the root, and Hide deactivates it without destroying anything. The overlay also relies on
 * Refresh while it is up, since the countdown, the close button's state and the progress bar
 * change only there. Taps go to the callbacks given to Build, and Show does nothing until the tree
 * exists.
 */
#include "platform/ads/HouseAdViews.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

namespace fc::platform {

namespace {

const Vec4 kBackdrop{0.04f, 0.05f, 0.10f, 0.97f};
const Vec4 kCreative{0.20f, 0.42f, 0.86f, 1.f};
const Vec4 kTag{1.f, 0.80f, 0.20f, 1.f};
const Vec4 kDarkText{0.08f, 0.08f, 0.12f, 1.f};
const Vec4 kCallToAction{0.30f, 0.78f, 0.35f, 1.f};
const Vec4 kTrack{1.f, 1.f, 1.f, 0.18f};
const Vec4 kStrip{0.12f, 0.16f, 0.30f, 1.f};

// With both anchors equal the object hangs on one point of its parent, so sizeDelta is its real
// size and position is the offset from that point. Anchor {1, 1} with position {-130, -80} means
// 130 left of and 80 below the parent's top-right corner.
GameObject* Place(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
                  Vec2 size) {
  GameObject* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return g;
}

GameObject* FillParent(const std::string& name, GameObject* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Stretch();
  return g;
}

// Decoration passes false for catchesTaps, so a tap on it reaches whatever lies beneath. The image
// is returned for callers that need to change it further, as the progress fill does.
Image* Box(GameObject* g, Vec4 color, bool catchesTaps) {
  auto* image = g->AddComponent<Image>();
  image->color = color;
  image->type = Image::Type::Sliced;
  image->raycastTarget = catchesTaps;
  return image;
}

// Text takes no taps, so a label laid over a button does not block that button.
Text* Words(GameObject* g, const std::string& text, int size, Vec4 color = {1.f, 1.f, 1.f, 1.f},
            bool outline = true) {
  auto* t = g->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->bold = true;
  t->outline = outline;
  t->outlineColor = {0.03f, 0.04f, 0.09f, 1.f};
  t->bestFit = true;
  t->raycastTarget = false;
  return t;
}

// Each view gets a canvas of its own, so one sorting order moves the whole tree: the overlay's
// 30000 puts it above the banner's 20000.
GameObject* CanvasRoot(const std::string& name, GameObject* parent, int sortingOrder) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>();
  g->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return g;
}

}  // namespace

void HouseAdOverlayView::Build(GameObject* parent, std::function<void()> onClose,
                               std::function<void()> onClick) {
  GameObject* root = CanvasRoot("HouseAdOverlay", parent, kSortingOrder);
  root_ = root;
  // The backdrop takes every tap, so nothing of the game under the ad can be pressed.
  Box(FillParent("AdBackdrop", root), kBackdrop, true);

  GameObject* tag = Place("AdLabel", root, {0.f, 1.f}, {200.f, -80.f}, {340.f, 80.f});
  Box(tag, kTag, false);
  Words(FillParent("Text", tag), "Advertisement", 40, kDarkText, false);

  countdown_ =
      Words(Place("AdCountdown", root, {1.f, 1.f}, {-300.f, -80.f}, {120.f, 90.f}), "", 60);

  GameObject* close = Place(kCloseButtonName, root, {1.f, 1.f}, {-130.f, -80.f}, {200.f, 96.f});
  Box(close, {0.85f, 0.25f, 0.25f, 1.f}, true);
  auto* closeButton = close->AddComponent<Button>();
  // The callback is copied into the listener; an empty one makes the tap do nothing.
  closeButton->onClick.AddListener([onClose] {
    if (onClose) onClose();
  });
  close_ = closeButton;
  closeLabel_ = Words(FillParent("Label", close), "CLOSE", 44);

  GameObject* creative = Place("AdCreative", root, {0.5f, 0.5f}, {0.f, 20.f}, {900.f, 1180.f});
  // The creative must catch taps itself, or they would end at the backdrop. The call to action
  // inside it catches none, so pressing that counts as pressing the creative.
  Box(creative, kCreative, true);
  creative->AddComponent<Button>()->onClick.AddListener([onClick] {
    if (onClick) onClick();
  });
  Words(Place("Title", creative, {0.5f, 1.f}, {0.f, -190.f}, {820.f, 200.f}), "FUSECRAFT", 140);
  headline_ = Words(Place("Headline", creative, {0.5f, 0.5f}, {0.f, 90.f}, {820.f, 120.f}), "", 70);
  message_ = Words(Place("Message", creative, {0.5f, 0.5f}, {0.f, -60.f}, {800.f, 150.f}), "", 46);
  GameObject* cta = Place("CallToAction", creative, {0.5f, 0.f}, {0.f, 170.f}, {520.f, 150.f});
  Box(cta, kCallToAction, false);
  Words(FillParent("Label", cta), "PLAY FREE", 64);

  GameObject* track = Place("AdProgress", root, {0.5f, 0.f}, {0.f, 140.f}, {900.f, 26.f});
  Box(track, kTrack, false);
  auto* bar = Box(FillParent("Fill", track), kTag, false);
  // Box makes a sliced image; the fill type is needed for SetFillAmount to show only a part of the
  // width.
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  progress_ = bar;

  root->SetActive(false);
}

void HouseAdOverlayView::Show(AdKind kind) {
  if (!root_) return;
  kind_ = kind;
  // Forget the last ad's length. Otherwise a 5-second ad after a 30-second one would open with the
  // bar at 1 - 5/30, about 0.83.
  total_ = 0;
  // These defaults serve the kinds not tested below. Both texts are written again on each Show,
  // which also clears a "Reward earned!" left by an earlier ad.
  const char* headline = "Merge. Battle. Conquer.";
  const char* message = "Build the strongest army on the board!";
  if (kind == AdKind::Rewarded) {
    headline = "Watch to the end";
    message = "Your reward is granted when the timer runs out.";
  } else if (kind == AdKind::OpenAd) {
    headline = "Welcome back!";
    message = "Your army is waiting for its next fight.";
  }
  if (headline_) headline_->text = headline;
  if (message_) message_->text = message;
  root_->SetActive(true);
}

void HouseAdOverlayView::Refresh(double remaining, bool closable, bool rewardEarned) {
  if (total_ < remaining) total_ = remaining;  // the first refresh carries the full countdown
  // Rounds up, so 4.2 seconds left reads 5 and the 1 stays until the end; at zero the text is
  // empty instead of 0.
  if (countdown_)
    countdown_->text = remaining > 0 ? std::to_string(static_cast<int>(std::ceil(remaining))) : "";
  if (close_) close_->interactable = closable;
  // The bar shows the share that has passed: 4 seconds left of 10 gives 0.6. A total of zero gives
  // a full bar and avoids the division.
  if (progress_)
    progress_->SetFillAmount(total_ > 0 ? static_cast<float>(1.0 - remaining / total_) : 1.f);
  if (kind_ == AdKind::Rewarded && rewardEarned) {
    if (headline_) headline_->text = "Reward earned!";
    if (message_) message_->text = "Close the ad to collect it.";
  }
}

void HouseAdOverlayView::Hide() {
  if (root_) root_->SetActive(false);
}

bool HouseAdOverlayView::shown() const { return root_ && root_->activeSelf(); }

GameObject* HouseAdOverlayView::root() const { return root_.Get(); }

// The return after the switch covers a value outside the enum.
float HouseAdBannerView::HeightOf(BannerSize size) {
  switch (size) {
    case BannerSize::Smart:
    case BannerSize::Banner: return 150.f;  // 50 density-independent pixels at 3x
    case BannerSize::Large: return 270.f;
    case BannerSize::Rectangle: return 750.f;
  }
  return 150.f;
}

void HouseAdBannerView::Build(GameObject* parent, std::function<void()> onClick) {
  GameObject* root = CanvasRoot("HouseAdBanner", parent, kSortingOrder);
  root_ = root;
  GameObject* strip = GameObject::Create(kBannerName, root);
  // The rectangle keeps its defaults here, because Show sets its anchors, size, pivot and position
  // before the strip becomes visible.
  strip->AddComponent<RectTransform>();
  strip_ = strip;
  Box(strip, kStrip, true);
  strip->AddComponent<Button>()->onClick.AddListener([onClick] {
    if (onClick) onClick();
  });
  GameObject* tag = Place("AdTag", strip, {0.f, 0.5f}, {70.f, 0.f}, {90.f, 56.f});
  Box(tag, kTag, false);
  Words(FillParent("Text", tag), "Ad", 36, kDarkText, false);
  GameObject* text = FillParent("Text", strip);
  auto* rt = RectTransform::Of(text);
  // Keeps 140 pixels free on the left for the tag and 30 on the right.
  rt->SetOffsetMin({140.f, 10.f});
  rt->SetOffsetMax({-30.f, -10.f});
  Words(text, "FUSECRAFT  -  merge and battle!", 44);
  root->SetActive(false);
}

void HouseAdBannerView::Show(BannerSize size, BannerPosition position) {
  if (!root_ || !strip_) return;
  auto* rt = RectTransform::Of(strip_.Get());
  const float h = HeightOf(size);
  // Used for both the anchor and the pivot, so the strip grows inward from its screen edge: 1 is
  // the top, 0 the bottom.
  const float edge = position == BannerPosition::Top ? 1.f : 0.f;
  if (size == BannerSize::Rectangle) {
    rt->anchorMin = rt->anchorMax = {0.5f, edge};
    rt->sizeDelta = {900.f, h};
  } else {
    // The adaptive strip spans the screen's width.
    rt->anchorMin = {0.f, edge};
    rt->anchorMax = {1.f, edge};
    // Between anchors at 0 and 1 the width is relative to the parent, so 0 means exactly as wide
    // as the parent.
    rt->sizeDelta = {0.f, h};
  }
  rt->pivot = {0.5f, edge};
  // Clear of the screen's safe insets, as a platform banner is placed.
  const float inset =
      edge > 0.5f ? -SafeArea::TopInset(rt->canvas()) : SafeArea::BottomInset(rt->canvas());
  // The inset is negative at the top and positive at the bottom, so it moves the strip inward in
  // both cases.
  rt->anchoredPosition = {0.f, inset};
  root_->SetActive(true);
}

void HouseAdBannerView::Hide() {
  if (root_) root_->SetActive(false);
}

bool HouseAdBannerView::shown() const { return root_ && root_->activeSelf(); }

GameObject* HouseAdBannerView::root() const { return root_.Get(); }

}  // namespace fc::platform
