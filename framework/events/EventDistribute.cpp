/*
 * Routes each raised event to the handlers registered for its kind. The static methods share one
 * map from kind to CallbackList, and a change replaces the list stored there. HandleEvent first
 * drops handlers of dead targets, then calls the rest from its own copy of the list.
 */
#include "framework/events/EventDistribute.h"

#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

namespace Reg {

EventDistribute& EventDistribute::instance() {
  static EventDistribute bus;
  return bus;
}

void EventDistribute::AddLintener(AppEventType type, Callback func) {
  auto& calls = instance().mapsCalls;
  const auto found = calls.find(type);
  if (found == calls.end()) {
    calls.emplace(type, CallbackList(std::move(func)));
    return;
  }
  // Never twice in one list: an existing registration moves to the end.
  const CallbackList rest = found->second.WithoutDead().WithoutLast(func);
  found->second = rest.Appended(std::move(func));
}

void EventDistribute::RemoveLister(AppEventType type, const Callback& callback) {
  auto& calls = instance().mapsCalls;
  const auto found = calls.find(type);
  // Removing the last handler leaves an empty list, so a repeated removal passes; after
  // RemoveAllLister or RemoveAll the entry is gone and this throws.
  if (found == calls.end()) {
    throw std::out_of_range(std::string("RemoveLister: no handlers were ever registered for event ") +
                            ToString(type));
  }
  found->second = found->second.WithoutLast(callback);
}

void EventDistribute::RemoveAllLister(AppEventType type) { instance().mapsCalls.erase(type); }

void EventDistribute::RemoveAll() { instance().mapsCalls.clear(); }

void EventDistribute::HandleEvent(AppEventType type, const AppEvent& evt) {
  auto& calls = instance().mapsCalls;
  const auto found = calls.find(type);
  if (found == calls.end() || found->second.Empty()) return;
  if (found->second.HasDead()) {
    const CallbackList alive = found->second.WithoutDead();
    // Logged before the assignment because the count needs the old list: 5 held and 3 alive gives
    // 2 dropped.
    Engine::Log().debug("event {}: dropped {} handler(s) of destroyed targets", ToString(type),
                        found->second.Size() - alive.Size());
    found->second = alive;
  }
  // A copy: handlers may change the map while this raise runs.
  const CallbackList snapshot = found->second;
  // A handler may erase the map entry, so found must not be used after this call.
  snapshot.Invoke(evt);
}

}  // namespace Reg
