/*
 * Turns hits into floating numbers and remembers which target each number belongs to. Show drops
 * finished entries, joins the hit to the target's newest number or spawns another from the pool,
 * then restarts that number's rise with the new total. Entries stay in the order they were
 * started, so walking them backwards meets a target's newest number first. FloatGem ends its own
 * display, and the list learns of it from the object's state.
 */
#include "src/battle/hud/DamageNumbers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"
#include "src/battle/hud/FloatGem.h"
#include "src/combat/HealthBar.h"
#include "src/combat/Unit.h"
#include "src/util/GameContext.h"

namespace game {

namespace {
const fc::Vec4 kOnEnemy{1.f, 1.f, 1.f, 1.f};
const fc::Vec4 kOnPlayer{1.f, 0.55f, 0.45f, 1.f};
const fc::Vec4 kOnBoss{1.f, 0.84f, 0.22f, 1.f};
const fc::Vec4 kByBoss{1.f, 0.32f, 0.22f, 1.f};
}  // namespace

void DamageNumbers::Awake() { Context().DamageNumbers = this; }

DamageNumbers::~DamageNumbers() {
  if (Context().DamageNumbers == this) Context().DamageNumbers = nullptr;
}

fc::Vec4 DamageNumbers::ColorOf(const Unit& target, const Unit& from) {
  // The target is tested first, so a boss hit by another boss gets kOnBoss.
  if (target.isBoss) return kOnBoss;
  if (from.isBoss) return kByBoss;
  return target.team == Team::Enemy ? kOnEnemy : kOnPlayer;
}

float DamageNumbers::SizeOf(const Unit& target, const Unit& from) {
  return target.isBoss || from.isBoss ? kBossSize : kSize;
}

void DamageNumbers::Prune() {
  // Show runs this before it spawns, so that an object the pool hands out again is not still
  // listed under its former target.
  std::erase_if(_entries, [](const Entry& e) {
    return !e.number || !e.number->activeInHierarchy() || e.number->destroyQueued();
  });
}

size_t DamageNumbers::liveCount() const {
  return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) {
    return e.number && e.number->activeInHierarchy() && !e.number->destroyQueued();
  }));
}

int64_t DamageNumbers::TotalOn(const Unit* target) const {
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
    if (it->target.Get() == target && it->number && it->number->activeInHierarchy())
      return it->total;
  return 0;
}

void DamageNumbers::AddLivePoints(std::vector<fc::Vec3>& out) const {
  for (const Entry& e : _entries)
    if (e.number && e.number->activeInHierarchy()) {
      out.push_back(e.anchor);
      // The end point adds half the boss size for ordinary numbers too, which leaves room for
      // either size: 1.5 + 0.425 = 1.925 above the anchor.
      out.push_back(e.anchor + fc::Vec3(0.f, FloatGem::kRise + kBossSize * 0.5f, 0.f));
    }
}

FloatGem* DamageNumbers::Spawn(fc::Vec3 at) {
  if (!fc::Prefab::Find(FloatGem::kPrefabName)) return nullptr;
  fc::GameObject* g =
      fc::ObjectPool::Instance().Spawn(FloatGem::kPrefabName, at, fc::QuatIdentity());
  return g ? g->GetComponent<FloatGem>() : nullptr;
}

void DamageNumbers::Show(Unit* target, Unit* from, int64_t value) {
  if (!target || !from) return;
  Prune();
  const float now = fc::Time::time();
  FloatGem* floating = nullptr;
  Entry* entry = nullptr;
  // The target's latest number, when it was hit a moment ago: the hit joins it.
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
    if (it->target.Get() == target) {
      // The window runs from the last hit, not the first: hits at 1.0, 1.5 and 2.0 share one
      // number, and one at 2.7 starts another. Only the newest number is considered, hence the
      // break.
      if (now - it->lastHit <= kMergeWindow) entry = &*it;
      break;
    }
  if (entry) {
    entry->total += value;
    floating = entry->number->GetComponent<FloatGem>();
  } else {
    // Age is counted from the last hit, so a number that keeps merging outlives one started later
    // but left alone.
    if (_entries.size() >= kMaxNumbers) {
      // Full: the oldest number gives its place up.
      auto oldest =
          std::min_element(_entries.begin(), _entries.end(),
                           [](const Entry& a, const Entry& b) { return a.lastHit < b.lastHit; });
      if (auto* old = oldest->number ? oldest->number->GetComponent<FloatGem>() : nullptr)
        old->Despawn();
      _entries.erase(oldest);
    }
    // Beside the target's numbers still on screen: 0, +1, -1, +2, ... steps sideways.
    const int same = static_cast<int>(std::count_if(
        _entries.begin(), _entries.end(), [target](const Entry& e) { return e.target == target; }));
    // Integer division pairs the counts: 1 and 2 both give one step, odd to +x and even to -x. The
    // second number stands at +0.5, the third at -0.5, the fourth at +1.0.
    const float side = static_cast<float>((same + 1) / 2) * (same % 2 ? 1.f : -1.f) * kStagger;
    float top = 2.f;
    if (const HealthBar* bar = target->healthbar()) top = bar->offset().y;
    const fc::Vec3 anchor = target->transform().position() + fc::Vec3(side, top + kLift, 0.f);
    floating = Spawn(anchor);
    if (!floating) return;
    ++_started;
    _entries.push_back({fc::Ref<Unit>(target), fc::Ref<fc::GameObject>(floating->gameObject()),
                        value, now, anchor});
    // Taken after push_back, which may move the entries when the vector grows.
    entry = &_entries.back();
  }
  entry->lastHit = now;
  if (!floating) return;
  // Back to its place, then up again with the new total: the merged number pops and rises.
  floating->transform().SetPosition(entry->anchor);
  // Each hit restyles the whole number, so the latest attacker decides its colour and size.
  if (fc::TextMesh* text = floating->textMesh.Get()) {
    const fc::Vec4 c = ColorOf(*target, *from);
    text->color = c;
    text->characterSize = SizeOf(*target, *from);
  }
  floating->Show(entry->total);
}

}  // namespace game
