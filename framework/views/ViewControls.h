#pragma once

#include "engine/core/GameObject.h"

#include <cstddef>

namespace ViewControls {

/// The `index`-th T of the view's tree (depth first, hidden objects included), or nullptr.
template <class T>
T* Nth(const Engine::GameObject& view, size_t index) {
  const auto all = view.GetComponentsInChildren<T>(true);
  return index < all.size() ? all[index] : nullptr;
}

}  // namespace ViewControls
