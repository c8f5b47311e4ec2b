#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

/// Arguments of a native static method, as texts (numbers and flags written out, maps as JSON
/// objects): the one shape every native bridge can pass.
using NativeArgs = std::vector<std::string>;
/// A native static method; operations without a result return the empty text.
using NativeMethod = std::function<std::string(const NativeArgs&)>;

/// A class of the native layer that has no such name, or a method a class does not have.
class NativeLookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One class of the native layer: static methods by name.
class NativeClass {
 public:
  explicit NativeClass(std::string name) : name_(std::move(name)) {}

  /// The full name ("com.marnex.live.cuehall.zorn.util.Utility").
  const std::string& Name() const { return name_; }
  /// Adds (or replaces) static method `method`.
  NativeClass& Define(const std::string& method, NativeMethod body);
  /// Runs static method `method`. Throws NativeLookupError naming the class and the method when
  /// the class has no such method; what the method throws passes through.
  std::string CallStatic(const std::string& method, const NativeArgs& args = {}) const;

 private:
  std::string name_;
  std::map<std::string, NativeMethod> methods_;
};

/// The native layer of the application, outside the game: classes reached by their full name.
class NativeLayer {
 public:
  /// The class of that full name, made empty on first use.
  NativeClass& DefineClass(const std::string& fullName);
  /// Takes a class away (a build of the layer without it).
  void RemoveClass(const std::string& fullName);
  /// The class of that full name. Throws NativeLookupError ("class not found: <name>") when
  /// the layer has none. The reference lives as long as the layer and the class.
  const NativeClass& FindClass(const std::string& fullName) const;

 private:
  std::map<std::string, std::unique_ptr<NativeClass>> classes_;
};
