#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Vorel::Bind {

/// Raised by the binder when it is misused: a construction cycle, no constructor that fits the
/// arguments, a name bound twice. Optionally carries the error that caused it.
class InjectException : public std::runtime_error {
 public:
  explicit InjectException(const std::string& message);
  InjectException(const std::string& message, std::exception_ptr inner);

  /// The error that caused this one, or null.
  const std::exception_ptr& InnerException() const { return inner_; }

 private:
  std::exception_ptr inner_;
};

}  // namespace Vorel::Bind
