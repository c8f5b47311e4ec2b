#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Signal.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine {

class Preferences;

/// Work the runtime drives besides the hooks (physics, tweens, drawing, input).
class System {
 public:
  virtual ~System() = default;
  /// Start of the frame, before anything else (input is read here).
  virtual void FrameBegin() {}
  /// After the fixed-step hooks of each fixed step (physics steps and reports contacts here).
  virtual void FixedStep(double /*dt*/) {}
  /// After the routines of the frame (tweens run here).
  virtual void AfterRoutines() {}
  /// After the late hooks (drawing happens here).
  virtual void Render() {}
};

/// Progress of a scene load started with LoadSceneAsync.
struct AsyncOperation {
  std::string sceneName;
  float progress = 0.0f;
  bool isDone = false;
  /// While false the load stops at 0.9 and waits; set it to true to let the scene switch in.
  bool allowSceneActivation = true;
};

struct RuntimeOptions {
  std::filesystem::path dataDir;  ///< preferences database and caches live here
  bool scratchData = false;       ///< the data directory is thrown away after the run: no durable writes
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;  ///< longer frames are cut to this much game time
  /// An open preferences store to use rather than opening dataDir's: runtimes that follow one
  /// another on the same data (the simulator's lines) share one connection.
  std::shared_ptr<Preferences> preferences = nullptr;
};

/// The host: scenes, objects' lifecycle, time, routines, deferred destruction and the frame loop.
/// One runtime is current at a time (the last one made); game code reaches it through the
/// free functions below.
class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The current runtime; throws std::logic_error when there is none.
  static Runtime& Current();
  static Runtime* CurrentOrNull() { return current_; }  // inline: asked on every rigidbody call

  // ----- Frame loop -----
  /// Runs one shown frame of `realSeconds` (scaled by the time scale for game time): one frame,
  /// or while sped up (SetFramesPerFrame) that many frames of `realSeconds` each, only the last
  /// of them drawn. Each of them is a whole frame with its own fixed steps, hooks and routines,
  /// so a sped-up stretch runs exactly the frames it would have run one by one.
  void Frame(double realSeconds);
  /// Frames per shown frame, from 1 (normal speed). Read again after every frame, so a change
  /// made inside one takes effect at once; a scene switch goes back to 1.
  void SetFramesPerFrame(int frames) { framesPerFrame_ = frames < 1 ? 1 : frames; }
  int FramesPerFrame() const { return framesPerFrame_; }
  void AddSystem(std::shared_ptr<System> system);
  template <class T>
  T* GetSystem() const {
    // Systems are asked for on hot paths (every rigidbody call): the answer is remembered in a
    // slot of its own per type, found without comparing type names.
    const size_t slot = SystemSlot<T>();
    if (slot < systemCache_.size() && systemCache_[slot]) return static_cast<T*>(systemCache_[slot]);
    for (const auto& s : systems_) {
      if (auto* typed = dynamic_cast<T*>(s.get())) {
        if (slot >= systemCache_.size()) systemCache_.resize(slot + 1, nullptr);
        systemCache_[slot] = typed;
        return typed;
      }
    }
    return nullptr;
  }
  /// The system of type T, made from `args` and added on first use.
  template <class T, class... Args>
  T& GetOrAddSystem(Args&&... args) {
    if (T* existing = GetSystem<T>()) return *existing;
    auto system = std::make_shared<T>(std::forward<Args>(args)...);
    T& added = *system;
    AddSystem(std::move(system));
    return added;
  }
  /// The system of type T of the current runtime; null with no runtime or no such system.
  template <class T>
  static T* FindSystem() {
    Runtime* runtime = CurrentOrNull();
    return runtime ? runtime->GetSystem<T>() : nullptr;
  }

  // ----- Time -----
  /// Game seconds of the current frame (fixed step length inside fixed steps).
  double DeltaTime() const { return inFixedStep_ ? options_.fixedDeltaTime : deltaTime_; }
  double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double FixedDeltaTime() const { return options_.fixedDeltaTime; }
  void SetFixedDeltaTime(double dt) { options_.fixedDeltaTime = dt; }
  /// Game time at the start of the current frame (the fixed time inside fixed steps).
  double GameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
  double RealTime() const;
  /// Game time as it would run with a time scale of 1: the sum of the frames' lengths (each cut
  /// to the longest frame), so it goes on while the time scale holds game time still.
  double UnscaledTime() const { return unscaledTime_; }
  int64_t FrameCount() const { return frameCount_; }
  double TimeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  bool InFixedStep() const { return inFixedStep_; }
  /// How far game time has run past the last fixed step, in steps (0..1): where a frame falls
  /// between the last two physics states, for drawing bodies in between.
  double FixedStepFraction() const {
    const double f = fixedAccumulator_ / options_.fixedDeltaTime;
    return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
  }

  // ----- Scenes -----
  Scene& ActiveScene() { return *activeScene_; }
  Scene& PersistentScene() { return *persistentScene_; }
  /// Replaces the active scene by "Scenes/<name>" at the end of this frame.
  /// Throws std::runtime_error naming the file when the scene does not exist.
  void LoadScene(const std::string& name);
  /// As LoadScene, spread over frames; the switch waits for allowSceneActivation.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  /// Replaces the active scene now (tests and start-up).
  void LoadSceneNow(const std::string& name);
  /// Replaces the active scene now by an empty one.
  void ResetScene(const std::string& name = "Empty");
  /// Raised after a scene has been switched in and its objects woke up.
  Signal<Scene&>& SceneLoaded() { return sceneLoaded_; }
  /// Keeps `object` (a root; otherwise its root) across scene loads.
  void DontDestroyOnLoad(GameObject* object);
  /// Calls `visit` for every loaded scene: the active one, then the persistent one.
  void ForEachLoadedScene(const std::function<void(Scene&)>& visit);
  /// First object named `name` in the loaded scenes (active ones only), depth first.
  GameObject* Find(const std::string& name);
  GameObject* FindWithTag(const std::string& tag);
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachLoadedScene([&](Scene& scene) {
      for (const auto& root : scene.Roots()) {
        if (found) return;
        found = root->GetComponentInChildren<T>(includeInactive);
      }
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> result;
    ForEachLoadedScene([&](Scene& scene) {
      for (const auto& root : scene.Roots()) {
        for (T* c : root->GetComponentsInChildren<T>(includeInactive)) result.push_back(c);
      }
    });
    return result;
  }

  // ----- Objects -----
  /// A new object at the root of the active scene.
  GameObject* NewGameObject(const std::string& name);
  /// Destroys `object` at the end of this frame (or `delaySeconds` of game time later).
  void Destroy(GameObject* object, double delaySeconds = 0.0);
  void Destroy(Component* component);

  // ----- Routines -----
  RoutineScheduler& Routines() { return routines_; }

  // ----- Storage -----
  const std::filesystem::path& DataDir() const { return options_.dataDir; }
  /// The preferences store of the data directory, opened on first use.
  /// Throws PreferencesError naming the file when it cannot be opened.
  Preferences& Prefs() { return *SharedPrefs(); }
  /// The same store, to hand on to a runtime that follows on the same data (RuntimeOptions).
  std::shared_ptr<Preferences> SharedPrefs();

  // ----- Lifecycle plumbing used by GameObject and Component -----
  void OnBecameActive(GameObject& object);
  void OnBecameInactive(GameObject& object);
  void OnComponentAdded(Component& component);
  void OnComponentEnabledChanged(Component& component);
  /// The order or membership of the trees changed (the hook lists are rebuilt).
  void HierarchyChanged() { ++hierarchyVersion_; }

 private:
  /// Frame number `run` of a shown frame; drawn when it is the last one.
  void RunFrame(double realSeconds, int run);
  void RunPendingStarts();
  /// First active object, depth first over the loaded scenes, that `match` accepts.
  GameObject* FindFirst(const std::function<bool(const GameObject&)>& match);
  /// Calls `call` on every system in order; a system that throws is logged and the rest go on.
  /// A template, not a std::function: it runs several times per system in every frame.
  template <class F>
  void ForEachSystem(const char* what, F&& call) {
    // By index, holding each system: a system may be added (created on first use) mid-loop.
    for (size_t i = 0; i < systems_.size(); ++i) {
      const std::shared_ptr<System> system = systems_[i];
      try {
        call(*system);
      } catch (const std::exception& e) {
        SystemFailed(what, e.what());
      } catch (...) {
        SystemFailed(what, nullptr);
      }
    }
  }
  static void SystemFailed(const char* what, const char* error);
  void RunHook(void (Component::*hook)(), const char* hookName, uint32_t mask);
  void FlushDestruction();
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void ApplySceneSwitch();
  void SwitchTo(std::unique_ptr<Scene> scene);
  std::unique_ptr<Scene> BuildScene(const std::string& name);

  static inline Runtime* current_ = nullptr;
  RuntimeOptions options_;
  Runtime* previous_ = nullptr;

  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  double gameTime_ = 0.0;
  double unscaledTime_ = 0.0;
  int framesPerFrame_ = 1;
  double fixedTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  double timeScale_ = 1.0;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  std::chrono::steady_clock::time_point startedAt_;

  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  std::string pendingScene_;
  std::shared_ptr<AsyncOperation> pendingAsync_;
  Signal<Scene&> sceneLoaded_;

  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> destroyQueue_;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  // Enabled components per frame hook (list i for hook bit i), in tree order, cached.
  std::vector<Component*> hookLists_[3];
  uint64_t hierarchyVersion_ = 1;
  uint64_t hookListsVersion_ = 0;

  std::vector<std::shared_ptr<System>> systems_;
  /// A small number of its own for each system type asked for, from 0 up.
  static size_t NextSystemSlot();
  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  mutable std::vector<System*> systemCache_;  // by SystemSlot; null: not found yet
  RoutineScheduler routines_;
  std::shared_ptr<Preferences> prefs_;
};

// ----- Free functions on the current runtime -----

/// Runs `call`; an exception escaping it is logged with `who` and `what` and swallowed, so the
/// frame goes on. Every hook, routine, tween and contact callback goes through here.
void Guarded(const std::string& who, const char* what, const std::function<void()>& call);

inline Runtime& Host() { return Runtime::Current(); }
GameObject* NewGameObject(const std::string& name);
void Destroy(GameObject* object, double delaySeconds = 0.0);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);
RoutineHandle StartRoutine(Routine routine);
void StopRoutine(RoutineHandle handle);

namespace Time {
double DeltaTime();
double UnscaledDeltaTime();
double FixedDeltaTime();
double GameTime();
double RealTime();
double UnscaledTime();
int64_t FrameCount();
double TimeScale();
void SetTimeScale(double scale);
}  // namespace Time

}  // namespace Engine
