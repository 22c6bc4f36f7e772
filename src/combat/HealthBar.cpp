/*
 * Keeps health bars in a pool and moves each lent one with its unit. A bar's own active flag is
 * the sole record of whether it is lent, so requesting, returning and counting all go by it. Setup
 * and UpdateValue only store values; LateUpdate passes the resulting fill to the billboard.
 */
#include "src/combat/HealthBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Billboard.h"

namespace game {

void HealthBar::Setup(float maxValue, float currentValue, fc::GameObject* follow, fc::Vec3 offset) {
  _maxValue = maxValue;
  _currentValue = currentValue;
  _follow = follow;
  _offset = offset;
  // Placed at once, so a reused bar does not wait at its previous unit's spot until LateUpdate.
  Follow();
}

void HealthBar::UpdateValue(float currentValue) { _currentValue = currentValue; }

float HealthBar::fill() const {
  // A maximum of 0 reads as empty instead of dividing by zero; 30 of 120 gives 0.25.
  return _maxValue > 0.f ? std::clamp(_currentValue / _maxValue, 0.f, 1.f) : 0.f;
}

void HealthBar::LateUpdate() {
  Follow();
  // What the player sees: a camera-facing bar in the team's colour.
  if (!_board) _board = gameObject()->GetComponent<fc::Billboard>();
  if (fc::Billboard* board = _board.Get()) board->fill = fill();
}

void HealthBar::Follow() {
  if (fc::GameObject* f = _follow.Get())
    gameObject()->transform().SetPosition(f->transform().position() + _offset);
}

HealthBar* HealthBarManager::RequestHealthBar() {
  // Bars destroyed meanwhile go first, since the loop below uses each reference unchecked.
  std::erase_if(_bars, [](const fc::Ref<HealthBar>& b) { return !b; });
  for (auto& ref : _bars) {
    HealthBar* bar = ref.Get();
    // The bar's own flag, not the hierarchy's: bars under a hidden manager still count as lent.
    if (bar->gameObject()->activeSelf()) continue;
    bar->gameObject()->SetActive(true);
    return bar;
  }
  fc::GameObject* g = fc::GameObject::Create("HealthBar", gameObject());
  HealthBar* bar = g->AddComponent<HealthBar>();
  auto* board = g->AddComponent<fc::Billboard>();
  board->bar = true;
  board->size = {0.9f, 0.12f};
  board->color = {0.08f, 0.08f, 0.1f, 0.85f};
  board->fillColor = color;
  bar->_manager = this;
  _bars.emplace_back(bar);
  return bar;
}

void HealthBarManager::ReturnHealthBar(HealthBar* bar) {
  if (!bar) return;
  if (bar->_manager.Get() != this) {
    fc::Log::Warning("HealthBarManager: a bar of another manager was returned");
    return;
  }
  bar->_follow.Reset();
  bar->gameObject()->SetActive(false);
}

void HealthBarManager::Show() { gameObject()->SetActive(true); }
void HealthBarManager::Hide() { gameObject()->SetActive(false); }
bool HealthBarManager::isShown() const { return gameObject()->activeSelf(); }

size_t HealthBarManager::lentCount() const {
  size_t n = 0;
  for (auto& b : _bars)
    if (b && b->gameObject()->activeSelf()) ++n;
  return n;
}

size_t HealthBarManager::idleCount() const {
  size_t n = 0;
  for (auto& b : _bars)
    if (b && !b->gameObject()->activeSelf()) ++n;
  return n;
}

}  // namespace game
