/*
 * Runs coroutines in steps from a list of entries. Start takes the handle out of its Routine,
 * which then no longer owns it, and runs it to its first wait. A wait stores its condition in the
 * promise, and Tick tests that condition and resumes the routine once it holds. Stop and StopAll
 * only mark entries; a later Tick destroys the coroutine and drops the entry.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  // Without this test a self-move would destroy the coroutine and then lose its handle.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace Detail {
int64_t CurrentFrame() { return Runtime::Current().FrameCount(); }
double CurrentGameTime() { return Runtime::Current().GameTime(); }
double CurrentRealTime() { return Runtime::Current().RealTime(); }
double CurrentUnscaledTime() { return Runtime::Current().UnscaledTime(); }
bool IsRoutineRunning(RoutineHandle handle) { return Runtime::Current().Routines().IsRunning(handle); }
}  // namespace Detail

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Object* owner) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->handle = handle;
  // Kept apart from the weak pointer, which locks to null both for a routine without an owner and
  // for one whose owner is gone. Only the second must stop.
  entry->owned = owner != nullptr;
  if (owner) entry->owner = owner->weak_from_this();
  const RoutineHandle result{entry->id};
  entries_.push_back(std::move(entry));
  // The routine runs up to its first wait right now. Look it up again afterwards: it may have
  // started other routines (the list grew) or stopped itself.
  Entry* started = entries_.back().get();
  // A routine that finishes at once still returns a nonzero handle, but IsRunning says false for
  // it. Its emptied entry stays in the list until the next Tick.
  if (!Resume(*started)) {
    started->handle.destroy();
    started->handle = {};
    started->cancelled = true;
  }
  return result;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& e : entries_) {
    // Only marked, because a routine may stop itself and a coroutine must not be destroyed while
    // it is executing.
    if (e->id == handle.id) e->cancelled = true;
  }
}

void RoutineScheduler::StopAll(const Object* owner) {
  for (auto& e : entries_) {
    if (e->owned && e->owner.lock().get() == owner) e->cancelled = true;
  }
}

void RoutineScheduler::StopEverything() {
  for (auto& e : entries_) {
    if (e->handle && !e->running) e->handle.destroy();
    e->handle = {};
    e->cancelled = true;
  }
  entries_.clear();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& e : entries_) {
    // A cancelled routine counts as over before Tick removes it, which lets WaitForRoutine finish.
    // Ids start at 1, so an empty handle matches nothing.
    if (e->id == handle.id) return !e->cancelled && e->handle;
  }
  return false;
}

bool RoutineScheduler::OwnerAllows(const Entry& entry) {
  if (!entry.owned) return true;
  auto owner = entry.owner.lock();
  if (!owner || owner->IsDestroyed()) return false;
  // Components also need an active object; any other owner only has to be alive.
  if (auto* component = dynamic_cast<Component*>(owner.get())) {
    GameObject* object = component->GetGameObject();
    return object && object->ActiveInHierarchy();
  }
  return true;
}

bool RoutineScheduler::Resume(Entry& entry) {
  if (entry.cancelled || !OwnerAllows(entry)) return false;
  auto& promise = entry.handle.promise();
  // Cleared so that a wait which sets no condition means "next tick" instead of reusing the last
  // one.
  promise.ready = nullptr;
  entry.running = true;
  entry.handle.resume();
  entry.running = false;
  // The promise caught the exception inside the coroutine. It is rethrown here just to log its
  // message, so one failure ends that routine and the others go on.
  if (promise.error) {
    std::string who = "routine";
    if (auto owner = entry.owner.lock()) {
      if (auto* component = dynamic_cast<Component*>(owner.get())) who = component->Name();
    }
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      Log().error("{}: routine failed: {}", who, e.what());
    } catch (...) {
      Log().error("{}: routine failed with an unknown error", who);
    }
    return false;
  }
  return !entry.handle.done() && !entry.cancelled;
}

void RoutineScheduler::Tick() {
  // Fixed before the loop: with 3 entries, a routine started by the second becomes index 3 and is
  // first looked at in the next tick.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    if (!entry.handle) continue;
    bool keep = !entry.cancelled && OwnerAllows(entry);
    if (keep) {
      const auto& ready = entry.handle.promise().ready;
      if (!ready || ready()) keep = Resume(*entries_[i]);
    }
    if (!keep) {
      Entry& done = *entries_[i];
      done.handle.destroy();
      done.handle = {};
      done.cancelled = true;
    }
  }
  // Erased after the loop so that indexes stay valid while routines run.
  std::erase_if(entries_, [](const auto& e) { return !e->handle; });
}

}  // namespace Engine
