// The configuration tables ("Data/..." resources): the input is one table's text, read as each
// of the game's seven row types through the tables' own reader. A table that does not read is an
// Engine::ResourceError naming the file; anything else escaping is a fault.
#include "data/AudioDataModel.h"
#include "data/CueModel.h"
#include "data/EightBallCardModel.h"
#include "data/GamePropModel.h"
#include "data/LevelModel.h"
#include "data/ModelTable.h"
#include "data/ProductBaseModel.h"
#include "data/TaskConfigModel.h"
#include "engine/core/Resources.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

std::filesystem::path g_root;

template <class Row>
void ReadAs() {
  ModelTable<Row> table("Fuzz/Table");
  try {
    for (const auto& row : table.Rows()) {
      if (!row) std::abort();
    }
  } catch (const Engine::ResourceError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  g_root = Fuzz::MakeResourceRoot({"Fuzz"});
  Engine::Resources::SetRoot(g_root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WriteFile(g_root / "Fuzz/Table.json", Fuzz::Text(data, size));
  Engine::Resources::ClearCache();
  ReadAs<AudioDataModel>();
  ReadAs<CueModel>();
  ReadAs<EightBallCardModel>();
  ReadAs<GamePropModel>();
  ReadAs<LevelModel>();
  ReadAs<ProductBaseModel>();
  ReadAs<TaskConfigModel>();
  return 0;
}
