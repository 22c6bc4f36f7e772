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

namespace game {

template <class T>
class PersistentLazySingleton : public fc::Component {
 public:
  // The live instance, or none.
  static inline fc::Ref<T> instance;
  // Set once the registered instance was destroyed; from then on Instance() answers none.
  static inline bool singletonDestroyed = false;

  // The one instance of T, made on demand; none (with a warning) after it was destroyed.
  static T* Instance() {
    if (singletonDestroyed) {
      fc::Log::Warning(
          "[Singleton] Singleton was already destroyed by quiting game. Returning null");
      return nullptr;
    }
    if (!instance) {
      fc::GameObject* object = fc::GameObject::Create(TypeName());
      if (!object) return nullptr;
      object->AddComponent<T>();  // registers itself in Awake
      fc::GameObject::DontDestroyOnLoad(object);
    }
    return instance.Get();
  }

  // Starts again with no instance and nothing destroyed (tests that build a new world).
  static void ResetForTests() {
    instance.Reset();
    singletonDestroyed = false;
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
    if (!instance && !singletonDestroyed) {
      instance = fc::Ref<T>(self);
    } else if (instance && instance.Get() != self) {
      fc::GameObject::Destroy(this);
    }
  }

  void OnDestroy() override {
    if (instance.Get() == static_cast<T*>(this)) {
      singletonDestroyed = true;
      instance.Reset();
    }
  }
};

}  // namespace game
