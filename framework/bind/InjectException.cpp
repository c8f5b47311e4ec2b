/*
 * Hands the message to std::runtime_error and keeps any causing error beside it.
 */
#include "framework/bind/InjectException.h"

#include <utility>

namespace Vorel::Bind {

InjectException::InjectException(const std::string& message) : std::runtime_error(message) {}

// Holding `inner` keeps the causing error alive.
InjectException::InjectException(const std::string& message, std::exception_ptr inner)
    : std::runtime_error(message), inner_(std::move(inner)) {}

}  // namespace Vorel::Bind
