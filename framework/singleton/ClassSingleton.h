#pragma once

#include <memory>

/// One shared instance of a plain class, made with its parameterless constructor on first use
/// and kept for the run. Use as `class UIManager : public ClassSingleton<UIManager>`; the class
/// needs a public parameterless constructor. Each derived class has its own slot.
template <class T>
class ClassSingleton {
 public:
  static T* GetInstance() {
    if (!instance) instance = std::make_unique<T>();
    return instance.get();
  }
  static T* Instance() { return GetInstance(); }

 protected:
  ClassSingleton() = default;
  ~ClassSingleton() = default;

 private:
  static inline std::unique_ptr<T> instance;
};
