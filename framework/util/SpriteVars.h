#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Texture;
}

/// The game's shared icon table, loaded from the resource "SpriteVars".
class SpriteVars {
 public:
  /// The ball icons: item n - 1 is ball n (1-15). An icon that failed to load is nullptr.
  std::vector<std::shared_ptr<Engine::Texture>> BallsIcon;
  /// The picture resources the icons came from, in the same order.
  std::vector<std::string> BallsIconPaths;

  /// The table, loaded on first use (or again after Unload). Throws Engine::ResourceError
  /// naming the file when the resource is missing or malformed.
  static SpriteVars* GetInstance();
  /// Forgets the loaded table (tests that change resources).
  static void Unload();

 private:
  static inline std::unique_ptr<SpriteVars> _instance;
};
