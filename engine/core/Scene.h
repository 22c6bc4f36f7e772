// Scenes: named sets of root objects built by a registered builder, and the manager that loads
// them (replacing all but the persistent scene, or additively; at once or in the background).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fc {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class GameObject;
  friend class SceneManager;
  std::string name_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Progress of a background load. `progress` climbs to 0.9 while loading and holds there until
// `allowSceneActivation` is true; then the scene is built and `isDone` turns true (progress 1).
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  std::function<void(AsyncOperation&)> completed;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  using LoadedListener = std::function<void(Scene&, LoadSceneMode)>;

  SceneManager();
  ~SceneManager();

  void Register(const std::string& name, Builder builder);
  bool IsRegistered(const std::string& name) const { return builders_.count(name) > 0; }

  // Loads at the end of the current frame (objects never vanish under a running Update).
  // Returns false (and logs) for an unknown name.
  bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads in the background over `frames` frames (`loadFrames` when negative; at least one, so
  // the scene never arrives within the frame that asked for it); null for an unknown name.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single,
                                                 int frames = -1);
  void UnloadScene(const std::string& name);

  Scene* activeScene() const { return active_; }
  bool SetActiveScene(Scene* s);
  Scene* GetSceneByName(const std::string& name) const;
  Scene& persistentScene() { return *persistent_; }
  std::vector<Scene*> loadedScenes() const;  // persistent scene first
  size_t sceneCount() const { return scenes_.size(); }

  // Listeners run after each load; the id removes it.
  int AddSceneLoaded(LoadedListener l);
  void RemoveSceneLoaded(int id);

  int loadFrames = 6;  // frames a background load takes before it reaches 0.9

  // Engine hook: runs pending loads and advances background ones.
  void ProcessFrame();
  // Destroys every scene (engine shutdown).
  void Clear();

 private:
  struct Pending {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;  // null for a plain load
    int framesLeft = 0;
    int frames = 1;  // the whole background load, for its progress
  };
  void DoLoad(const std::string& name, LoadSceneMode mode);
  void DestroyScene(Scene* s);

  std::map<std::string, Builder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, not the persistent one
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<Pending> pending_;
  std::vector<std::pair<int, LoadedListener>> listeners_;
  int nextListener_ = 1;
};

}  // namespace fc
