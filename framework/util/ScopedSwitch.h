#pragma once

#include <utility>

/// Sets a switch for a scope and puts it back as it was, however the scope ends (a throw too):
/// the recorder held still while a replay strikes, the table's sounds off while a tool plays.
class ScopedSwitch {
 public:
  ScopedSwitch(bool& flag, bool value) : flag_(flag), was_(std::exchange(flag, value)) {}
  ~ScopedSwitch() { flag_ = was_; }
  ScopedSwitch(const ScopedSwitch&) = delete;
  ScopedSwitch& operator=(const ScopedSwitch&) = delete;

 private:
  bool& flag_;
  bool was_;
};
