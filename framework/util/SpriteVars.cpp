/*
 * Builds the icon table from the JSON resource on first use and caches it until Unload, which
 * invalidates pointers GetInstance returned earlier.
 */
#include "framework/util/SpriteVars.h"

#include "engine/core/Resources.h"
#include "engine/render/Painter.h"
#include "framework/util/AppUtil.h"

#include <fmt/format.h>

SpriteVars* SpriteVars::GetInstance() {
  if (_instance) return _instance.get();
  const nlohmann::json& data = Engine::Resources::LoadJson("SpriteVars");
  const auto icons = data.find("BallsIcon");
  if (icons == data.end() || !icons->is_array()) {
    throw Engine::ResourceError("SpriteVars: \"BallsIcon\" must be a list of picture resources");
  }
  // Filled aside and published only at the end: a throw on a bad entry leaves _instance empty, so
  // the next call starts over.
  auto vars = std::make_unique<SpriteVars>();
  for (const auto& entry : *icons) {
    if (!entry.is_string()) {
      throw Engine::ResourceError(fmt::format("SpriteVars: \"BallsIcon\" holds {}, not a picture path", entry.dump()));
    }
    vars->BallsIconPaths.push_back(entry.get<std::string>());
    // A failed load still adds its nullptr, keeping both lists aligned.
    vars->BallsIcon.push_back(AppUtil::LoadSpriteByRes(vars->BallsIconPaths.back()));
  }
  _instance = std::move(vars);
  return _instance.get();
}

void SpriteVars::Unload() { _instance.reset(); }
