/*
 * Keeps handlers in a shared vector that is never modified once built. Appending or removing
 * copies the handlers into a new vector and wraps it in a new list, so copies held elsewhere, such
 * as by a running raise, keep their contents. A default-made list has no vector at all, which the
 * read methods treat as empty.
 */
#include "framework/events/CallbackList.h"

#include <algorithm>

namespace Reg {

namespace {

// One shared empty vector, so that begin() and end() of a list without items belong to the same
// container and can be compared.
const std::vector<Callback>& NoCallbacks() {
  static const std::vector<Callback> none;
  return none;
}

}  // namespace

CallbackList::CallbackList(Callback first) : CallbackList(std::vector<Callback>{std::move(first)}) {}

CallbackList::CallbackList(std::vector<Callback> items)
    : items_(std::make_shared<const std::vector<Callback>>(std::move(items))) {}

CallbackList CallbackList::Appended(Callback callback) const {
  std::vector<Callback> items(begin(), end());
  items.push_back(std::move(callback));
  return CallbackList(std::move(items));
}

CallbackList CallbackList::WithoutLast(const Callback& callback) const {
  const auto found = std::find(std::make_reverse_iterator(end()), std::make_reverse_iterator(begin()), callback);
  if (found == std::make_reverse_iterator(begin())) return *this;
  std::vector<Callback> items(begin(), end());
  // base() points one past the match, hence the - 1: removing A from A, B, A gives base 3 and
  // erases index 2.
  items.erase(items.begin() + (std::distance(begin(), found.base()) - 1));
  return CallbackList(std::move(items));
}

CallbackList CallbackList::WithoutDead() const {
  if (!HasDead()) return *this;
  std::vector<Callback> items;
  std::copy_if(begin(), end(), std::back_inserter(items), [](const Callback& c) { return c.IsAlive(); });
  return CallbackList(std::move(items));
}

bool CallbackList::HasDead() const {
  return std::any_of(begin(), end(), [](const Callback& c) { return !c.IsAlive(); });
}

bool CallbackList::Contains(const Callback& callback) const {
  return std::find(begin(), end(), callback) != end();
}

std::vector<Callback>::const_iterator CallbackList::begin() const {
  return items_ ? items_->begin() : NoCallbacks().begin();
}

std::vector<Callback>::const_iterator CallbackList::end() const {
  return items_ ? items_->end() : NoCallbacks().end();
}

void CallbackList::Invoke(const AppEvent& evt) const {
  if (!items_) return;
  // Our own reference: a handler may overwrite the very list this was called on.
  const auto items = items_;
  // A handler whose target dies during this loop is skipped by Callback::Invoke; its false result
  // is not needed here.
  for (const Callback& callback : *items) callback.Invoke(evt);
}

}  // namespace Reg
