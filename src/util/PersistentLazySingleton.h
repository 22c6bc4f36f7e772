// Base of a single-instance component T that is created on first access on a new object of its
// own, survives scene loads, and is not brought back once it was destroyed as the app quits.
//   class ISDownloader : public PersistentLazySingleton<ISDownloader> { ... };
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "src/util/GameContext.h"

namespace game {

template <class T>
class PersistentLazySingleton : public fc::Component {
 public:
  // What the run knows of T's instance: a part of the run's context, so a new run (a new engine,
  // a new test world) starts with none and nothing destroyed.
  struct RunState {
    // The live instance, or none.
    fc::Ref<T> instance;
    // Set once the registered instance was destroyed; from then on Instance() answers none.
    bool singletonDestroyed = false;
  };
  static RunState& State() { return Context().Part<RunState>(); }

  // The one instance of T, made on demand; none (with a warning) after it was destroyed.
  static T* Instance() {
    RunState& state = State();
    if (state.singletonDestroyed) {
      fc::Log::Warning(
          "[Singleton] Singleton was already destroyed by quiting game. Returning null");
      return nullptr;
    }
    if (!state.instance) {
      fc::GameObject* object = fc::GameObject::Create(TypeName());
      if (!object) return nullptr;
      object->AddComponent<T>();  // registers itself in Awake
      fc::GameObject::DontDestroyOnLoad(object);
    }
    return state.instance.Get();
  }

  // The object name used for T: its class name without namespaces.
  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
  }

 protected:
  // Subclasses that override Awake or OnDestroy call these first.
  void Awake() override {
    T* self = static_cast<T*>(this);
    RunState& state = State();
    if (!state.instance && !state.singletonDestroyed) {
      state.instance = fc::Ref<T>(self);
    } else if (state.instance && state.instance.Get() != self) {
      fc::GameObject::Destroy(this);
    }
  }

  void OnDestroy() override {
    RunState& state = State();
    if (state.instance.Get() == static_cast<T*>(this)) {
      state.singletonDestroyed = true;
      state.instance.Reset();
    }
  }
};

}  // namespace game
