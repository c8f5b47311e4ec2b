/*
 * Creates a single T on the first Ins() call, which needs T's public default constructor, and
 * returns it thereafter.
 */
#pragma once

#include <memory>

/// As ClassSingleton, reached through `Ins()`.
template <class T>
class ClassIns {
 public:
  static T* Ins() {
    if (!instance) instance = std::make_unique<T>();
    return instance.get();
  }

 protected:
  ClassIns() = default;
  ~ClassIns() = default;

 private:
  static inline std::unique_ptr<T> instance;
};
