// Scene and view templates (resources/Scenes, resources/View, ...): the input is one template,
// built as an object tree and as a scene, with the game's component types and the real theme and
// templates beside it (so "template" and "$theme" references reach real files). A template that
// cannot be built is a TemplateError naming the file; nothing else may escape.
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/GameComponents.h"

#include <memory>

namespace {
std::filesystem::path g_root;
Engine::Runtime* g_runtime = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  g_root = Fuzz::MakeResourceRoot({"Fuzz"});
  Engine::Resources::SetRoot(g_root);
  RegisterGameComponents();
  g_runtime = new Engine::Runtime(
      Engine::RuntimeOptions{.dataDir = Fuzz::ScratchDir() / "data", .scratchData = true});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WriteFile(g_root / "Fuzz/Input.json", Fuzz::Text(data, size));
  Engine::Resources::ClearCache();
  try {
    (void)Engine::BuildTemplate("Fuzz/Input");
  } catch (const Engine::TemplateError&) {
  }
  try {
    (void)Engine::BuildSceneTemplate("Fuzz/Input");
  } catch (const Engine::TemplateError&) {
  }
  return 0;
}
