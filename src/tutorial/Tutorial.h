// The tutorial runner: a Tutorial is an object whose step components (TutorialTask and its kinds)
// sit on it and its children, run one after the other in hierarchy order. Each step does one
// thing and reports once when it is done. The sequences themselves are scene data
// (TutorialScenes); TutorialManager holds a level scene's tutorials by level index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "src/player/Race.h"

namespace fc {
class Behaviour;
class Button;
class Component;
class GameObject;
}  // namespace fc

namespace game {

class FieldBase;
class FortuneWheel;
class PlaceBox;
class TutorialHand;
class TutorialTask;

class Tutorial : public fc::Component {
 public:
  // Level tutorials: the 0-based level index they run on; the others: an identifier of their own.
  int32_t tutorialId = 0;
  std::vector<fc::Ref<TutorialTask>> tasks;  // collected by Run
  fc::Ref<TutorialHand> hand;

  // Collects the steps and starts the current one; skipped when tutorialComplete holds the id.
  // A second Run resumes the running step; a finished tutorial does nothing.
  void Run();
  void NextTask(TutorialTask* task);

  int currentTask() const { return _currentTask; }
  int numberTask() const { return _numberTask; }
  // Started and not finished.
  bool running() const { return _started && _currentTask < _numberTask; }
  bool finished() const { return _started && _currentTask >= _numberTask; }
  TutorialTask* current() const;

 private:
  int _currentTask = 0;
  int _numberTask = 0;
  bool _started = false;
};

// The level tutorials of a scene; CheckTutorial runs those of a level index. Reached through the
// run's context while its scene is loaded.
class TutorialManager : public fc::Component {
 public:
  std::vector<fc::Ref<Tutorial>> tutorials;
  void CheckTutorial(int32_t currentLevel);

 protected:
  void Awake() override;
};

// The base of every step. Process starts it; the step calls Complete once when done (a step that
// is processed again listens only once, and never completes twice).
class TutorialTask : public fc::Component {
 public:
  fc::Ref<TutorialHand> hand;
  std::function<void(TutorialTask*)> OnComplete;

  virtual void Process() = 0;
  bool completed() const { return _completed; }
  bool processing() const { return _processing; }

 protected:
  void Complete();
  void Update() override;
  // Every frame while the step runs: a step whose target is gone completes from here.
  virtual void Watch() {}

  bool _processing = false;

 private:
  bool _completed = false;
};

// Points the hand at a button (or a marker) and completes on the button's click. A button that
// is destroyed completes the step; while it is switched off the hand waits hidden.
class TutorialClickTask : public TutorialTask {
 public:
  fc::Ref<fc::Button> button;
  fc::Ref<fc::GameObject> rotatingAndOffset;  // optional marker: where and how the hand points
  fc::Quat _defaultHandRotation = fc::QuatIdentity();

  void Process() override;

 protected:
  void Watch() override;
  void OnDestroy() override;

 private:
  void PointHand();
  void Finish();
  fc::Vec2 ButtonCentre() const;
  int _listener = 0;
  bool _handShown = false;
  fc::Vec2 _pointedAt{0.f};  // the button's centre when the hand was last placed
};

// Points the hand at a marker and completes at once.
class TutorialShowHand : public TutorialTask {
 public:
  fc::Ref<fc::GameObject> rotatingAndOffset;
  fc::Quat _defaultHandRotation = fc::QuatIdentity();
  void Process() override;
};

// The board's placement reports, shared by the drag and the merge steps: every cell but `except`
// reports a unit put on it; the first report ends the wait, clearing every report and highlight.
class TutorialBoardWait : public TutorialTask {
 public:
  fc::Ref<FieldBase> field;

 protected:
  void Listen(PlaceBox* except);
  void Clear();
  // The screen path between two cells as canvas points; empty without a main camera.
  std::vector<fc::Vec2> CellPath(PlaceBox* a, PlaceBox* b) const;
  void ShowDrag(PlaceBox* a, PlaceBox* b);
  void Watch() override;
  void OnDestroy() override;
  virtual void OnPlaced() { Complete(); }

 private:
  bool _listening = false;
};

// Shows the drag from one cell to another; completes once a unit lands on any other cell.
class TutorialDragToPlaceBox : public TutorialBoardWait {
 public:
  fc::Ref<PlaceBox> from;
  fc::Ref<PlaceBox> target;
  void Process() override;
};

// Shows the merge of the first two level-0 units of `race` on the board (a 3D arrow between them
// and the drag), completing once a unit lands on any cell other than the first; at once when
// there are fewer than two.
class TutorialMergeUnit : public TutorialBoardWait {
 public:
  // Melee unless the scene says otherwise: a first board whose affordable purchase is a Ranger
  // guides the merge of two Rangers.
  Race race = Race::Melee;
  fc::Ref<fc::GameObject> arrow;
  float arrowMovingDuration = 1.5f;
  fc::Vec3 arrowOffset{0.f, 0.5f, -0.5f};
  std::vector<int> _merge;
  void Process() override;

 protected:
  void OnPlaced() override;
};

class TutorialWait : public TutorialTask {
 public:
  float duration = 0.f;
  void Process() override;

 protected:
  void OnDestroy() override;

 private:
  fc::TweenPtr _delay;
};

class TutorialEnableTask : public TutorialTask {
 public:
  std::vector<fc::Ref<fc::GameObject>> enableObjects;
  void Process() override;
};

class TutorialDisableTask : public TutorialTask {
 public:
  std::vector<fc::Ref<fc::GameObject>> disableObjects;
  void Process() override;
};

class TutorialEnableComponent : public TutorialTask {
 public:
  fc::Ref<fc::Component> component;
  void Process() override;
};

class TutorialDisableComponent : public TutorialTask {
 public:
  fc::Ref<fc::Component> component;
  void Process() override;
};

class TutorialRunSceneAction : public TutorialTask {
 public:
  std::function<void()> action;
  void Process() override;
};

class TutorialMoveObject : public TutorialTask {
 public:
  fc::Ref<fc::GameObject> target;
  fc::Vec3 from{0.f};
  fc::Vec3 to{0.f};
  fc::Vec3 offset{0.f};
  float duration = 1.f;
  fc::Ease easing = fc::Ease::Linear;
  bool isLoop = false;
  bool callbackWhenFinish = true;
  void Process() override;
};

// Waits for the victory wheel's arrow to cross the centre, or 4 s, whichever comes first.
class TutorialWaitFortuneWheelX5 : public TutorialTask {
 public:
  static constexpr float kTimeout = 4.f;
  fc::Ref<FortuneWheel> fortuneWheel;
  fc::TweenPtr _tween;
  bool _isSuccess = false;
  void Process() override;

 protected:
  void OnDestroy() override;

 private:
  void Unsubscribe();
};

}  // namespace game
