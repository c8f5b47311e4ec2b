#pragma once

#include <stdexcept>
#include <string>

namespace Vorel::Audio {

/// An operation a sound handle does not offer ("没有实现Pause,不可此处理").
class NotImplementedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Something asked for is not there ("当前没有播放BGM").
class MissingReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An effect player or its pool used out of order; the message says which rule was broken.
class AudioStateException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace Vorel::Audio
