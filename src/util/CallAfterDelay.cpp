#include "src/util/CallAfterDelay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

CallAfterDelay* CallAfterDelay::Create(float delay, std::function<void()> action) {
  fc::GameObject* object = fc::GameObject::Create("CallAfterDelay");
  if (!object) return nullptr;
  auto* call = object->AddComponent<CallAfterDelay>();
  call->delay = delay;
  call->action = std::move(action);
  return call;
}

namespace {
fc::Routine WaitAndCall(CallAfterDelay* self) {
  co_await fc::Seconds(self->delay);
  // The action may destroy this object itself (or load a scene); take it out first so it
  // outlives any of that.
  auto action = std::move(self->action);
  fc::GameObject::Destroy(self->gameObject());
  if (action) action();
}
}  // namespace

void CallAfterDelay::Start() { StartRoutine(WaitAndCall(this)); }

}  // namespace game
