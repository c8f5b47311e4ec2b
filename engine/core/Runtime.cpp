/*
 * Runs the game frame by frame and carries components from Awake to OnDestroy. RunFrame sets the
 * clocks, then runs pending Starts, fixed steps, Update, routines, LateUpdate and drawing, and
 * last carries out queued destruction and a requested scene switch. Activation calls Awake and
 * OnEnable at once but leaves Start to pendingStart_; Destroy likewise only queues, and
 * FlushDestruction does the work. Changes to the trees raise hierarchyVersion_, which makes
 * RunHook rebuild its cached lists. Exceptions from hooks and systems are logged and the frame
 * goes on.
 */
#include "engine/core/Runtime.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/prefs/Preferences.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace Engine {

namespace {
constexpr int kMaxFixedStepsPerFrame = 16;
}  // namespace

void Guarded(const std::string& who, const char* what, const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log().error("{}: {} failed: {}", who, what, e.what());
  } catch (...) {
    Log().error("{}: {} failed with an unknown error", who, what);
  }
}

namespace {
// Takes the component rather than its name, so Name() is asked for only once a hook has failed,
// and the call needs no std::function.
template <class F>
void GuardedHook(Component& c, const char* what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log().error("{}: {} failed: {}", c.Name(), what, e.what());
  } catch (...) {
    Log().error("{}: {} failed with an unknown error", c.Name(), what);
  }
}
}  // namespace

// previous_ takes the old current_ before the body replaces it, so runtimes nest and the
// destructor can hand back to the outer one.
Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)),
      previous_(current_),
      startedAt_(std::chrono::steady_clock::now()),
      activeScene_(std::make_unique<Scene>("Empty")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  current_ = this;
}

Runtime::~Runtime() {
  // Tear down while still current, so hooks that reach the runtime find it.
  routines_.StopEverything();
  // Each root list is copied because DestroyNow removes the root from its scene during the loop.
  for (auto* scene : {activeScene_.get(), persistentScene_.get()}) {
    auto roots = scene->Roots();
    for (auto& root : roots) DestroyNow(*root);
  }
  // Carries out what the OnDestroy hooks above queued, while both scenes and the systems still
  // exist.
  FlushDestruction();
  activeScene_.reset();
  persistentScene_.reset();
  systems_.clear();
  // A runtime made later may be current by now; then it stays so.
  if (current_ == this) current_ = previous_;
}

Runtime& Runtime::Current() {
  if (!current_) throw std::logic_error("no Engine::Runtime exists");
  return *current_;
}

double Runtime::RealTime() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
}

void Runtime::AddSystem(std::shared_ptr<System> system) { systems_.push_back(std::move(system)); }

// The counter is shared by all runtimes, so a type has the same slot in each one's systemCache_.
size_t Runtime::NextSystemSlot() {
  static size_t next = 0;
  return next++;
}

void Runtime::SystemFailed(const char* what, const char* error) {
  if (error) {
    Log().error("system: {} failed: {}", what, error);
  } else {
    Log().error("system: {} failed with an unknown error", what);
  }
}

// ----- Frame loop -----

void Runtime::Frame(double realSeconds) {
  // The speed is read as each frame draws and after it: the frame that ends a sped-up stretch
  // is the one drawn.
  for (int run = 1;; ++run) {
    // With 3 frames set, runs 1 and 2 skip drawing and run 3 draws. If an Update hook lowers the
    // number to 1 during run 2, that run draws and the loop ends.
    RunFrame(realSeconds, run);
    if (run >= framesPerFrame_) break;
  }
}

void Runtime::RunFrame(double realSeconds, int run) {
  ++frameCount_;
  // A negative length counts as 0. The cut comes before the scale: with the default limit, a 0.5 s
  // frame at time scale 2 gives 0.667 s of game time, while unscaledDeltaTime_ stays 0.5 and
  // unscaledTime_ grows by 0.333.
  unscaledDeltaTime_ = std::max(0.0, realSeconds);
  deltaTime_ = std::min(unscaledDeltaTime_, options_.maximumDeltaTime) * timeScale_;
  gameTime_ += deltaTime_;
  unscaledTime_ += std::min(unscaledDeltaTime_, options_.maximumDeltaTime);

  ForEachSystem("frame begin", [](System& s) { s.FrameBegin(); });
  RunPendingStarts();

  // Fixed steps catch up with game time; a small tolerance keeps 1/60 s frames from drifting
  // in and out of a step through round-off.
  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  // At 60 frames a second and 0.02 s steps, frame 1 runs no step and frames 2 to 6 run one each.
  // The remainder shrinks from 0.0133 to 0 by frame 6, where the sum is 0.02 only up to round-off
  // and the tolerance decides.
  while (fixedAccumulator_ + 1e-9 >= options_.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    fixedAccumulator_ -= options_.fixedDeltaTime;
    fixedTime_ += options_.fixedDeltaTime;
    ++steps;
    // While this is set, DeltaTime and GameTime answer with the step's values; fixedTime_ has
    // already moved on, so hooks see the time at the end of the step. Hooks that throw are caught
    // on the way, so the flag is cleared again.
    inFixedStep_ = true;
    RunPendingStarts();
    RunHook(&Component::FixedUpdate, "FixedUpdate", Component::kFixedUpdate);
    ForEachSystem("fixed step", [this](System& s) { s.FixedStep(options_.fixedDeltaTime); });
    inFixedStep_ = false;
  }
  // Drops the backlog after a capped frame, so one long frame does not burden the next ones; fixed
  // time then falls behind game time for good.
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.0;

  // Covers components that appeared during the fixed steps. No Starts run between Update and
  // LateUpdate, so a component added in Update is started next frame and misses this LateUpdate.
  RunPendingStarts();
  RunHook(&Component::Update, "Update", Component::kUpdate);
  routines_.Tick();
  ForEachSystem("after routines", [](System& s) { s.AfterRoutines(); });
  RunHook(&Component::LateUpdate, "LateUpdate", Component::kLateUpdate);
  if (run >= framesPerFrame_) ForEachSystem("render", [](System& s) { s.Render(); });

  // Comes after the last hook phase because hookLists_ holds plain pointers, and before the scene
  // switch so that queued objects go first.
  FlushDestruction();
  ApplySceneSwitch();
}

namespace {
// Depth first, in tree order: each enabled component of an active object joins the list of
// every frame hook it implements.
void CollectHooks(const GameObject& object, std::vector<Component*> (&lists)[3]) {
  // ActiveSelf is enough here: the walk never goes below an inactive object, so its ancestors are
  // known to be active.
  if (!object.ActiveSelf()) return;
  for (const auto& c : object.Components()) {
    if (!c->Enabled()) continue;
    const uint32_t hooks = c->FrameHooks();
    for (size_t i = 0; i < std::size(lists); ++i) {
      // Bit i selects list i: hooks of binary 101 put the component in lists 0 and 2.
      if (hooks & (1u << i)) lists[i].push_back(c.get());
    }
  }
  for (const auto& child : object.Children()) CollectHooks(*child, lists);
}
}  // namespace

// The mask must have exactly one bit set, since its trailing zero count picks the list: mask 4
// reads list 2.
void Runtime::RunHook(void (Component::*hook)(), const char* hookName, uint32_t mask) {
  // The lists are rebuilt only when the trees changed. Hooks may add, move or destroy objects:
  // that marks the lists stale for the next phase, and nothing is freed before the end of the
  // frame, so the pointers stay valid; each component is re-checked before its call (OnDisable
  // clears enableCalled_).
  if (hookListsVersion_ != hierarchyVersion_) {
    for (auto& list : hookLists_) list.clear();
    // The active scene, then the persistent one.
    for (auto* scene : {activeScene_.get(), persistentScene_.get()}) {
      for (const auto& root : scene->roots_) CollectHooks(*root, hookLists_);
    }
    hookListsVersion_ = hierarchyVersion_;
  }
  // Safe to walk in place: the lists are rebuilt only above, never while hooks run.
  const std::vector<Component*>& list = hookLists_[std::countr_zero(mask)];
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // A component that is only queued for destruction still passes and keeps getting hooks until
    // FlushDestruction.
    if (!c->started_ || !c->enableCalled_ || c->IsDestroyed()) continue;
    GuardedHook(*c, hookName, [&] { (c->*hook)(); });
  }
}

void Runtime::RunPendingStarts() {
  // Start may bring in further components, so this repeats until a round queues none.
  while (!pendingStart_.empty()) {
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
      Component* c = ref.Get();
      // An inactive component is dropped here, not kept; activating it again queues it anew. One
      // switched off and on before its Start is queued twice, and started_ stops the second entry.
      if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
      // Set before the call, so a Start that throws is not tried again and the component still
      // gets its frame hooks.
      c->started_ = true;
      GuardedHook(*c, "Start", [&] { c->Start(); });
    }
  }
}

// ----- Lifecycle -----


void Runtime::OnComponentAdded(Component& c) {
  HierarchyChanged();
  // Awake runs once in a component's life, even if the component is disabled. Later activations
  // come through here too and go straight to the OnEnable check.
  if (!c.awoken_) {
    c.awoken_ = true;
    GuardedHook(c, "Awake", [&] { c.Awake(); });
  }
  // Checked after Awake, so a component that switches itself off there gets no OnEnable.
  // enableCalled_ is set before the hook, which keeps a nested activation from calling it twice.
  if (c.enabled_ && !c.enableCalled_ && c.owner_ && c.owner_->InLoadedScene() && c.owner_->ActiveInHierarchy()) {
    c.enableCalled_ = true;
    GuardedHook(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_) pendingStart_.emplace_back(&c);
  }
}

void Runtime::OnComponentEnabledChanged(Component& c) {
  HierarchyChanged();
  if (c.enabled_) {
    OnComponentAdded(c);
  } else if (c.enableCalled_) {
    // enableCalled_ pairs the hooks: OnDisable runs only after an OnEnable that has not been
    // answered yet.
    c.enableCalled_ = false;
    GuardedHook(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Runtime::OnBecameActive(GameObject& object) {
  HierarchyChanged();
  if (!object.ActiveSelf() || !object.InLoadedScene() || !object.ActiveInHierarchy()) return;
  // Hooks may remove this object or change its components, so it is held alive and the loops walk
  // copies.
  auto keep = std::static_pointer_cast<GameObject>(object.shared_from_this());
  const auto components = object.components_;
  for (const auto& c : components) {
    // An earlier hook may have detached this component or queued it for destruction since the copy
    // was made.
    if (c->owner_ != &object || c->destroyQueued_) continue;
    OnComponentAdded(*c);
    // A hook may have switched the object off again; the rest waits for the next activation.
    if (!object.ActiveInHierarchy() || !object.InLoadedScene()) return;
  }
  const auto children = object.children_;
  for (const auto& child : children) {
    if (child->Parent() == &object) OnBecameActive(*child);
  }
}

void Runtime::OnBecameInactive(GameObject& object) {
  HierarchyChanged();
  auto keep = std::static_pointer_cast<GameObject>(object.shared_from_this());
  const auto components = object.components_;
  for (const auto& c : components) {
    // Parts of the tree that were already inactive have this flag clear, so they get no second
    // OnDisable.
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      GuardedHook(*c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
  const auto children = object.children_;
  for (const auto& child : children) OnBecameInactive(*child);
}

// ----- Objects -----

GameObject* Runtime::NewGameObject(const std::string& name) {
  return activeScene_->AddRoot(GameObject::Create(name));
}

void Runtime::Destroy(GameObject* object, double delaySeconds) {
  if (!object || object->IsDestroyed()) return;
  // The object is not marked as queued, so an immediate Destroy can still take it earlier. The
  // delay runs on game time: at 10.0 with a delay of 0.5 it goes in the first flush at 10.5 or
  // later, and a time scale of 0 holds it back.
  if (delaySeconds > 0.0) {
    delayedDestroy_.push_back({Ref<GameObject>(object), gameTime_ + delaySeconds});
    return;
  }
  if (object->destroyQueued_) return;
  object->destroyQueued_ = true;
  destroyQueue_.emplace_back(object);
}

void Runtime::Destroy(Component* component) {
  if (!component || component->IsDestroyed() || component->destroyQueued_) return;
  component->destroyQueued_ = true;
  if (GameObject* owner = component->owner_) owner->ForgetFound();
  destroyQueue_.emplace_back(component);
}

void Runtime::FlushDestruction() {
  for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
    if (gameTime_ + 1e-9 >= it->due) {
      // With no delay given, Destroy only adds to destroyQueue_, so delayedDestroy_ is not changed
      // under the iterator. The object is then destroyed in this same flush.
      if (GameObject* o = it->object.Get()) Destroy(o);
      it = delayedDestroy_.erase(it);
    } else {
      ++it;
    }
  }
  // OnDestroy hooks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty()) {
    // Taken out first, because hooks run below may add to destroyQueue_ while this batch is
    // walked.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      auto object = ref.Lock();
      if (!object) continue;
      if (auto* go = dynamic_cast<GameObject*>(object.get())) {
        DestroyNow(*go);
      } else if (auto* c = dynamic_cast<Component*>(object.get())) {
        DestroyNow(*c);
      }
    }
  }
}

void Runtime::DestroyNow(Component& c) {
  if (c.IsDestroyed()) return;
  HierarchyChanged();
  // Erasing the component from its owner may drop the last other reference, and c is still written
  // to after that.
  auto keep = c.shared_from_this();
  routines_.StopAll(&c);
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    GuardedHook(c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (c.awoken_) GuardedHook(c, "OnDestroy", [&] { c.OnDestroy(); });
  // Marked only after both hooks, so they still run on a live component that has its owner.
  c.MarkDestroyed();
  if (GameObject* owner = c.owner_) {
    auto& list = owner->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
    owner->ForgetFound();
    c.owner_ = nullptr;
  }
}

void Runtime::DestroyNow(GameObject& object) {
  if (object.IsDestroyed()) return;
  HierarchyChanged();
  auto keep = std::static_pointer_cast<GameObject>(object.shared_from_this());
  // Runs OnDisable over the whole tree before the first OnDestroy, so no OnDestroy meets an
  // enabled component of this tree.
  if (object.InLoadedScene() && object.ActiveInHierarchy()) OnBecameInactive(object);
  // Children first, so a parent's OnDestroy still sees a consistent tree above it.
  std::function<void(GameObject&)> destroyTree = [&](GameObject& o) {
    const auto children = o.children_;
    for (const auto& child : children) destroyTree(*child);
    const auto components = o.components_;
    for (const auto& c : components) {
      routines_.StopAll(c.get());
      if (c->awoken_ && !c->IsDestroyed()) GuardedHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
      c->MarkDestroyed();
    }
    o.MarkDestroyed();
  };
  destroyTree(object);
  // Only the top object is unlinked; its descendants stay attached to it and go when the last
  // reference to them does.
  if (GameObject* parent = object.Parent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    object.parent_ = nullptr;
  } else if (object.scene_) {
    object.scene_->RemoveRoot(&object);
  }
  object.SetSceneRecursive(nullptr);
}

// ----- Scenes -----

void Runtime::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = &object->GetTransform().Root().GetGameObject();
  if (root != object) Log().warn("DontDestroyOnLoad: '{}' is not a root; keeping its root '{}'", object->Name(), root->Name());
  if (root->scene_ == persistentScene_.get()) return;
  // SwitchTo destroys only the roots of the active scene, so a root moved here outlives it.
  persistentScene_->AddRoot(std::static_pointer_cast<GameObject>(root->shared_from_this()));
}

void Runtime::ForEachLoadedScene(const std::function<void(Scene&)>& visit) {
  visit(*activeScene_);
  visit(*persistentScene_);
}

GameObject* Runtime::FindFirst(const std::function<bool(const GameObject&)>& match) {
  GameObject* found = nullptr;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    // An inactive object hides its whole subtree. The walk reads the live child lists, so `match`
    // must not change the trees.
    if (found || !o.ActiveSelf()) return;
    if (match(o)) {
      found = &o;
      return;
    }
    for (const auto& child : o.children_) walk(*child);
  };
  ForEachLoadedScene([&](Scene& scene) {
    for (const auto& root : scene.roots_) walk(*root);
  });
  return found;
}

GameObject* Runtime::Find(const std::string& name) {
  return FindFirst([&](const GameObject& o) { return o.Name() == name; });
}

GameObject* Runtime::FindWithTag(const std::string& tag) {
  return FindFirst([&](const GameObject& o) { return o.Tag() == tag; });
}

namespace {
std::string ScenePath(const std::string& name) { return "Scenes/" + name; }
}  // namespace

void Runtime::LoadScene(const std::string& name) {
  // Checked here so that a wrong name throws at the caller rather than at the end of the frame.
  // Only the name is stored, so the last call in a frame wins.
  if (!Resources::Exists(ScenePath(name))) {
    throw std::runtime_error("scene '" + name + "' not found: no " + (Resources::Root() / ScenePath(name)).string() +
                             ".json");
  }
  pendingScene_ = name;
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
  if (!Resources::Exists(ScenePath(name))) {
    throw std::runtime_error("scene '" + name + "' not found: no " + (Resources::Root() / ScenePath(name)).string() +
                             ".json");
  }
  pendingAsync_ = std::make_shared<AsyncOperation>();
  pendingAsync_->sceneName = name;
  return pendingAsync_;
}

std::unique_ptr<Scene> Runtime::BuildScene(const std::string& name) {
  // Made as not loaded, so its objects stay asleep until SwitchTo sets loaded_ and activates the
  // roots.
  auto scene = std::make_unique<Scene>(name, false);
  for (auto& object : BuildSceneTemplate(ScenePath(name))) scene->AddRoot(std::move(object));
  return scene;
}

// The new scene is built before SwitchTo is entered, so a build that throws leaves the old scene
// running.
void Runtime::LoadSceneNow(const std::string& name) { SwitchTo(BuildScene(name)); }

void Runtime::ResetScene(const std::string& name) { SwitchTo(std::make_unique<Scene>(name, false)); }

void Runtime::SwitchTo(std::unique_ptr<Scene> scene) {
  // Unload the old scene completely before the new one wakes up.
  auto oldRoots = activeScene_->Roots();
  for (auto& root : oldRoots) DestroyNow(*root);
  FlushDestruction();
  activeScene_ = std::move(scene);
  // Must come before the activation below, as OnBecameActive returns at once for objects outside a
  // loaded scene.
  activeScene_->loaded_ = true;
  HierarchyChanged();
  const auto roots = activeScene_->Roots();
  for (auto& root : roots) OnBecameActive(*root);
  Log().debug("scene '{}' loaded", activeScene_->Name());
  framesPerFrame_ = 1;  // a speed-up belongs to the scene that asked for it
  // Emitted after the speed is reset, so a listener may set a new one; a speed set in the new
  // scene's Awake or OnEnable is lost.
  sceneLoaded_.Emit(*activeScene_);
}

void Runtime::ApplySceneSwitch() {
  if (!pendingScene_.empty()) {
    // Taken out before switching, so a LoadScene called from the new scene's hooks is kept for the
    // end of the next frame.
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    try {
      SwitchTo(BuildScene(name));
    } catch (const std::exception& e) {
      Log().error("loading scene '{}' failed: {}", name, e.what());
    }
  }
  if (pendingAsync_) {
    auto op = pendingAsync_;
    // The first pass only reports 0.9, so the switch comes one frame later at the earliest.
    if (op->progress < 0.9f) {
      op->progress = 0.9f;  // the template is read; activation is all that is left
      return;
    }
    if (!op->allowSceneActivation) return;
    // Cleared first, so hooks of the new scene can start another async load without losing it.
    pendingAsync_.reset();
    try {
      SwitchTo(BuildScene(op->sceneName));
    } catch (const std::exception& e) {
      Log().error("loading scene '{}' failed: {}", op->sceneName, e.what());
    }
    // Reached after a failed load as well, so isDone means finished, not that the scene was
    // switched in.
    op->progress = 1.0f;
    op->isDone = true;
  }
}

// ----- Storage -----

std::shared_ptr<Preferences> Runtime::SharedPrefs() {
  // A store handed in through the options wins over opening one. If Open throws, prefs_ stays null
  // and the next call tries again.
  if (!prefs_ && options_.preferences) prefs_ = options_.preferences;
  if (!prefs_) {
    prefs_ = Preferences::Open(options_.dataDir / "prefs.sqlite3", options_.scratchData
                                                                      ? Preferences::Durability::Scratch
                                                                      : Preferences::Durability::Durable);
  }
  return prefs_;
}

// ----- Free functions -----

GameObject* NewGameObject(const std::string& name) { return Runtime::Current().NewGameObject(name); }
// These forwards look up the runtime on every call and throw std::logic_error when there is none.
void Destroy(GameObject* object, double delaySeconds) { Runtime::Current().Destroy(object, delaySeconds); }
void Destroy(Component* component) { Runtime::Current().Destroy(component); }
void DontDestroyOnLoad(GameObject* object) { Runtime::Current().DontDestroyOnLoad(object); }
RoutineHandle StartRoutine(Routine routine) { return Runtime::Current().Routines().Start(std::move(routine)); }
void StopRoutine(RoutineHandle handle) { Runtime::Current().Routines().Stop(handle); }

namespace Time {
double DeltaTime() { return Runtime::Current().DeltaTime(); }
double UnscaledDeltaTime() { return Runtime::Current().UnscaledDeltaTime(); }
double FixedDeltaTime() { return Runtime::Current().FixedDeltaTime(); }
double GameTime() { return Runtime::Current().GameTime(); }
double RealTime() { return Runtime::Current().RealTime(); }
double UnscaledTime() { return Runtime::Current().UnscaledTime(); }
int64_t FrameCount() { return Runtime::Current().FrameCount(); }
double TimeScale() { return Runtime::Current().TimeScale(); }
void SetTimeScale(double scale) { Runtime::Current().SetTimeScale(scale); }
}  // namespace Time

}  // namespace Engine
