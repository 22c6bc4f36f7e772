/*
 * Queues scene loads and carries them out in ProcessFrame, owning the loaded scenes and the
 * persistent one. LoadScene and LoadSceneAsync only check the name and append a request.
 * ProcessFrame counts background loads down and passes ready ones to DoLoad, which clears the old
 * scenes for a single load, runs the builder and then tells the listeners. UnloadScene and Clear
 * destroy at once, so call them when nothing is still using those scenes' objects.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fc {

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defined here because destroying the roots needs the complete GameObject type, which the header
// only declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    if (!r->destroyQueued()) out.push_back(r.get());
  return out;
}

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) {
  // Pending loads look up the builder by name when they run, so a replacement also applies to
  // requests already queued.
  builders_[name] = std::move(builder);
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  pending_.push_back({name, mode, nullptr, 0});
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode, int frames) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Zero frames becomes 1, which also keeps the progress division away from zero.
  const int total = std::max(1, frames < 0 ? loadFrames : frames);
  pending_.push_back({name, mode, op, total, total});
  return op;
}

void SceneManager::ProcessFrame() {
  // Loads requested during this frame (and background loads that are ready) happen here, after
  // the frame's destroys, so no object disappears under a running Update.
  std::vector<Pending> work;
  // Emptying pending_ first lets builders and listeners append requests without disturbing the
  // vector being walked.
  work.swap(pending_);
  std::vector<Pending> keep;
  for (auto& p : work) {
    if (p.op) {
      if (p.framesLeft > 0) {
        --p.framesLeft;
        // With 6 frames the first pass gives 0.15 and the sixth 0.9; the seventh builds the scene
        // if activation is allowed.
        p.op->progress = 0.9f * float(p.frames - p.framesLeft) / float(p.frames);
        keep.push_back(std::move(p));
        continue;
      }
      p.op->progress = 0.9f;
      if (!p.op->allowSceneActivation) {
        keep.push_back(std::move(p));  // held at the activation gate
        continue;
      }
      DoLoad(p.name, p.mode);
      // Both fields are set before the callback, so it sees a finished operation.
      p.op->progress = 1.f;
      p.op->isDone = true;
      if (p.op->completed) p.op->completed(*p.op);
    } else {
      DoLoad(p.name, p.mode);
    }
  }
  // Requests made by scene builders or listeners during this pass wait for the next frame.
  for (auto& p : pending_) keep.push_back(std::move(p));
  pending_ = std::move(keep);
}

// Takes the last root afresh each turn because destruction changes the vector; the loop relies on
// DestroyImmediate removing that root from roots_.
void SceneManager::DestroyScene(Scene* s) {
  // Hooks first for every root, then free the tree.
  while (!s->roots_.empty()) GameObject::DestroyImmediate(s->roots_.back().get());
  s->loaded_ = false;
}

void SceneManager::DoLoad(const std::string& name, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    for (auto& s : scenes_) DestroyScene(s.get());
    scenes_.clear();
    // The active scene was just freed, so the pointer must not outlive it; previousActive below is
    // then null.
    active_ = nullptr;
  }
  scenes_.push_back(std::make_unique<Scene>(name));
  Scene* scene = scenes_.back().get();
  scene->loaded_ = true;
  // The builder creates into the new scene; an additive load keeps the active scene afterwards.
  Scene* previousActive = active_;
  active_ = scene;
  builders_[name](*scene);
  // When nothing was active, an additively loaded scene stays active.
  if (mode == LoadSceneMode::Additive && previousActive) active_ = previousActive;
  // Iterating a copy lets listeners add or remove listeners; one removed during this round may
  // still be called.
  auto listeners = listeners_;
  for (auto& [id, l] : listeners) l(*scene, mode);
}

// Unloads the first match in load order. The persistent scene is not in scenes_, so its name finds
// nothing here.
void SceneManager::UnloadScene(const std::string& name) {
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
    if ((*it)->name() != name) continue;
    DestroyScene(it->get());
    // Compared before erase frees the scene; the earliest loaded scene left then becomes active.
    bool wasActive = active_ == it->get();
    scenes_.erase(it);
    if (wasActive) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    return;
  }
}

// Accepts only scenes in scenes_, so null and the persistent scene return false and change
// nothing.
bool SceneManager::SetActiveScene(Scene* s) {
  for (auto& sc : scenes_)
    if (sc.get() == s) {
      active_ = s;
      return true;
    }
  return false;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  if (persistent_->name() == name) return persistent_.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out{persistent_.get()};
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

int SceneManager::AddSceneLoaded(LoadedListener l) {
  listeners_.emplace_back(nextListener_, std::move(l));
  // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
  return nextListener_++;
}

void SceneManager::RemoveSceneLoaded(int id) {
  std::erase_if(listeners_, [&](auto& p) { return p.first == id; });
}

// The persistent scene is emptied but stays loaded, and builders and listeners remain. Dropped
// background loads never reach isDone.
void SceneManager::Clear() {
  for (auto& s : scenes_) DestroyScene(s.get());
  scenes_.clear();
  DestroyScene(persistent_.get());
  persistent_->loaded_ = true;
  active_ = nullptr;
  pending_.clear();
}

}  // namespace fc
