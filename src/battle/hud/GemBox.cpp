/*
 * Shows the gem amount and sends coins flying to the counter. The number counts inside the
 * sequence held in _sq; when it completes, UpdateGemText reads the balance again and releases the
 * sequence. Coins run on their own tweens and do not change the number. Landed coins are switched
 * off and kept in _listCoinFly for later flights.
 */
#include "src/battle/hud/GemBox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/player/DataManager.h"
#include "src/util/MyFunc.h"

namespace game {

namespace {
// The reference canvas: viewport offsets of the coins are fractions of it.
constexpr fc::Vec2 kCanvas{1080.f, 1920.f};
}  // namespace

void GemBox::UpdateGem(int64_t /*val*/, float duration) {
  const int64_t target = DataManager::Instance().UserData->Gem();
  if (_sq) _sq->Kill();
  fc::Ref<GemBox> self(this);
  auto number = fc::TweenValue(_currentGem, target, duration, [self](int64_t v) {
    if (self && self->gemValue) self->gemValue->text = MyFunc::FormatMoney(v);
  });
  _sq = fc::Sequence();
  _sq->Append(number);
  _sq->SetTarget(this);
  _sq->OnComplete([self] {
    if (self) self->UpdateGemText();
  });
  // Stored as the count starts, so currentGem() is already the new balance while the label still
  // runs, and another UpdateGem counts from here.
  _currentGem = target;
}

void GemBox::UpdateGemImmediately(int64_t val) {
  if (gemValue) gemValue->text = MyFunc::FormatMoney(val);
}

void GemBox::UpdateGemText() {
  _currentGem = DataManager::Instance().UserData->Gem();
  if (gemValue) gemValue->text = MyFunc::FormatMoney(_currentGem);
  if (_sq) {
    // This also runs from the sequence's own OnComplete: the move empties _sq before Kill and
    // holds this reference until the end.
    auto sq = std::move(_sq);
    sq->Kill();
  }
}

// Raises the coin's value until about 20 coins are enough: 210 / 10 is 21, so c becomes 20; 2000
// goes past 20 and 50 to 2000 / 20 = 100.
int GemBox::CoinValue(int val) {
  int c = val < 105 ? 5 : 10;
  if (val / c > 20) c = 20;
  if (val / c > 20) c = 50;
  if (val / c > 20) c = val / 20;
  return c;
}

// A remainder adds one coin, so 104 at 5 each makes 21, which is also the maximum.
int GemBox::CoinCount(int val) {
  if (val <= 0) return 0;  // nothing to fly for nothing earned
  const int c = CoinValue(val);
  return val / c + (val % c > 0 ? 1 : 0);
}

void GemBox::EffCoinFlying(int val, fc::Vec2 startPosition, bool /*isAddGemSilent*/) {
  const int count = CoinCount(val);
  for (int i = 0; i < count; ++i) CoinFly(startPosition);
}

void GemBox::CoinFly(fc::Vec2 startPosition) {
  fc::GameObject* coin = nullptr;
  bool isNew = false;
  for (auto& c : _listCoinFly)
    if (c && !c->activeSelf()) {
      coin = c.Get();
      break;
    }
  if (!coin) {
    if (!coinTemplate) return;
    coin = coinTemplate.Instantiate(gameObject());
    if (!coin) return;
    isNew = true;
  }
  coin->SetActive(true);
  coin->transform().SetLocalScale(fc::Vec3(1.f));
  auto* rect = fc::RectTransform::Of(coin);
  auto* target = fc::RectTransform::Of(gameObject());
  if (rect) {
    const fc::Vec2 offset{fc::Random::Range(-0.1f, 0.15f) * kCanvas.x,
                          fc::Random::Range(-0.05f, 0.12f) * kCanvas.y};
    rect->SetWorldPivot(startPosition + offset);
  }
  if (auto* image = coin->GetComponent<fc::Image>()) {
    fc::Ref<fc::Image> img(image);
    // The 0.4 s fade ends before the shortest flight delay, 0.5 s.
    image->color.a = 0.f;
    fc::TweenTo<float>(
        image, [img] { return img ? img->color.a : 1.f; },
        [img](float a) {
          if (img) img->color.a = a;
        },
        1.f, kFadeIn)
        ->SetEase(fc::Ease::InFlash);
  }
  fc::Ref<fc::GameObject> coinRef(coin);
  fc::Ref<GemBox> self(this);
  auto finish = [coinRef, self, isNew] {
    if (!coinRef) return;
    coinRef->SetActive(false);
    if (!isNew) return;
    // New coins join the pool only on landing: a burst of 21 from an empty pool keeps 20.
    if (self && static_cast<int32_t>(self->_listCoinFly.size()) < self->_amountCoinPool)
      self->_listCoinFly.push_back(coinRef);
    else
      fc::GameObject::Destroy(coinRef.Get());
  };
  if (!rect || !target) {
    finish();
    return;
  }
  fc::Ref<fc::RectTransform> r(rect);
  const fc::Vec2 to = target->worldPivot();
  fc::TweenTo<fc::Vec2>(
      coin, [r] { return r ? r->worldPivot() : fc::Vec2(0.f); },
      [r](fc::Vec2 p) {
        if (r) r->SetWorldPivot(p);
      },
      to, kFlight)
      ->SetEase(fc::Ease::InBack)
      .SetDelay(fc::Random::Range(0.5f, 0.8f))
      .OnComplete(finish);
}

}  // namespace game
