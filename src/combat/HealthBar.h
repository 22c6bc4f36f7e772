// The health bars of units: a bar is an object with a fill value that follows its unit at an
// offset; a manager per team lends bars, takes them back and shows or hides them all.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "src/combat/Team.h"

namespace fc {
class Billboard;
class GameObject;
}  // namespace fc

namespace game {

class HealthBarManager;

class HealthBar : public fc::Component {
 public:
  HealthBar() { MarkVisualOnly(); }
  void Setup(float maxValue, float currentValue, fc::GameObject* follow, fc::Vec3 offset);
  void UpdateValue(float currentValue);

  float maxValue() const { return _maxValue; }
  float currentValue() const { return _currentValue; }
  // 0 (empty) to 1 (full); what the renderer draws.
  float fill() const;
  fc::Vec3 offset() const { return _offset; }
  fc::GameObject* target() const { return _follow.Get(); }
  HealthBarManager* manager() const { return _manager.Get(); }

 protected:
  void LateUpdate() override;

 private:
  friend class HealthBarManager;
  void Follow();

  fc::Ref<HealthBarManager> _manager;
  fc::Ref<fc::GameObject> _follow;
  fc::Ref<fc::Billboard> _board;  // what draws the bar, found at its first frame
  fc::Vec3 _offset{0.f};
  float _maxValue = 0.f;
  float _currentValue = 0.f;
};

// Lends bars of one team. Bars live as children of the manager's object, so showing or hiding the
// manager shows or hides every bar.
class HealthBarManager : public fc::Component {
 public:
  Team team = Team::Player;  // the bars' colour
  fc::Vec4 color{0.25f, 0.85f, 0.3f, 1.f};

  // A bar ready to set up: an idle one, or a new one.
  HealthBar* RequestHealthBar();
  // Takes a bar back; bars of another manager are refused.
  void ReturnHealthBar(HealthBar* bar);

  void Show();
  void Hide();
  bool isShown() const;

  size_t lentCount() const;
  size_t idleCount() const;

 private:
  std::vector<fc::Ref<HealthBar>> _bars;
};

}  // namespace game
