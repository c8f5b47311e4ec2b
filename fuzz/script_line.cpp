// Automation script lines (`cuehall --script FILE`): the input is a script, read as the game
// reads a script file, then played against a headless runtime for a few dozen frames. A bad
// line fails the read naming its line; an op that cannot run fails the run with a message;
// nothing else may escape. Scripts that save a picture or a dump (or could spell one with JSON
// escapes) are only read, never played, so that a run writes no file where its input says.
#include "app/ScriptDriver.h"
#include "data/PrefsWrapper.h"
#include "engine/core/Runtime.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/GameComponents.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace {
Engine::Runtime* g_runtime = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit
std::filesystem::path g_script;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  RegisterGameComponents();
  g_runtime = new Engine::Runtime(
      Engine::RuntimeOptions{.dataDir = Fuzz::ScratchDir() / "data", .scratchData = true});
  PrefsWrapper::BindService();
  g_script = Fuzz::ScratchDir() / "script.jsonl";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = Fuzz::Text(data, size);
  Fuzz::WriteFile(g_script, text);
  std::optional<Cuehall::ScriptDriver> driver;
  try {
    driver.emplace(Cuehall::ScriptDriver::FromFile(g_script.string()));
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (Fuzz::MayWriteFiles(text)) return 0;
  for (int frame = 0; frame < 30 && driver->Step(*g_runtime); ++frame) g_runtime->Frame(1.0 / 60);
  return 0;
}
