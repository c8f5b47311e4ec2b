/*
 * Ties a test's temporary directory and its log recording to the lifetime of an object, builds a
 * login script, and sets environment variables during static initialization, ahead of the test
 * bodies.
 */
#include "support/TestSupport.h"

#include "engine/core/Log.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace {
// Every test program runs without a display or a sound card, and reads the texts in English
// whatever the machine's locale; the programs the tests start inherit the same.
const bool kTestEnvironment = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // LANG replaces an inherited value, while the SDL drivers above keep one that is already set.
  setenv("LANG", "C.UTF-8", 1);
  return true;
}();
}  // namespace

namespace TestSupport {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates programs running at once, the counter separates directories within
  // one program.
  path_ = std::filesystem::temp_directory_path() /
          ("cuehall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload does not throw on a failed removal; an exception leaving a destructor
  // would end the program.
  std::filesystem::remove_all(path_, ec);
}

// The ring holds the latest 512 messages, so Lines and Contains no longer see older ones.
LogCapture::LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512)) {
  Engine::AddLogSink(sink_);
}

LogCapture::~LogCapture() { Engine::RemoveLogSink(sink_); }

std::vector<std::string> LogCapture::Lines() const { return sink_->last_formatted(); }

bool LogCapture::Contains(const std::string& text) const {
  for (const auto& line : Lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// The name goes into the JSON unescaped, so it must hold no quote or backslash.
std::string LoginScript(const std::string& name) {
  return "{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n"
         "{\"op\": \"wait_view\", \"view\": \"LoginViewUI\"}\n"
         "{\"op\": \"wait\", \"seconds\": 1.5}\n"
         "{\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/NameField\"}\n"
         "{\"op\": \"wait\", \"seconds\": 0.1}\n"
         "{\"op\": \"type\", \"text\": \"" + name + "\"}\n"
         "{\"op\": \"wait\", \"seconds\": 0.1}\n"
         "{\"op\": \"click\", \"path\": \"LoginViewUI/Root/Card/login\"}\n"
         "{\"op\": \"wait\", \"seconds\": 1.5}\n";
}

}  // namespace TestSupport
