#pragma once

#include "engine/core/Runtime.h"
#include "engine/render/RenderTarget.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Camera;
class ScreenDrawer;
class VisualHasher;

/// Draws the current runtime's frame into a render target: the camera's background, the world's
/// renderers through the main camera, then every registered screen drawer (the UI) by sorting
/// order. A runtime without a render system draws nothing at all, which keeps headless logic
/// fast; the program creates one when it has a window or wants screenshots.
class RenderSystem : public System {
 public:
  /// The render system of the current runtime, added on first use.
  static RenderSystem& Get();
  /// The current runtime's render system, or nullptr.
  static RenderSystem* Find();

  /// Where frames go (nullptr: nowhere).
  void SetTarget(std::shared_ptr<RenderTarget> target);
  RenderTarget* Target() const { return target_.get(); }
  /// With false, frames are drawn only for screenshots (headless runs that take a few).
  void SetDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
  bool DrawEveryFrame() const { return drawEveryFrame_; }

  /// The frame loop's drawing step: draws the frame and shows it.
  void Render() override;
  /// Draws the current state into the target without showing it.
  void DrawFrame();
  /// Draws the current state and writes it as a PNG; false when there is no target or the file
  /// cannot be written.
  bool SaveScreenshot(const std::string& path);

  struct Stats {
    int renderers = 0;  ///< world renderers drawn
    int drawers = 0;    ///< screen drawers drawn
    bool backgroundRedrawn = false;
    int keptDrawers = 0;  ///< screen drawers copied from the kept picture of the frame's lower part
    bool keptRedrawn = false;  ///< that picture was drawn anew this frame
    int coveredDrawers = 0;    ///< screen drawers not drawn, with the world, under one that covers the screen
    double milliseconds = 0;  ///< time spent in the last DrawFrame
  };
  const Stats& LastFrame() const { return stats_; }

 private:
  struct ScreenEntry;
  void DrawWorld(const Camera* camera, glm::vec4 background);
  /// Whether the world drawn this frame can be described, and its digest.
  bool DescribeWorld(const Camera* camera, glm::vec4 background, VisualHasher& hash);
  std::vector<ScreenEntry> ScreenDrawersInOrder() const;
  void DrawScreenDrawer(const ScreenEntry& entry);

  /// Digests of the frame's lower part (the world, then each screen drawer in turn) last frame:
  /// the part that stayed the same over two frames is kept as a picture.
  std::vector<uint64_t> lastChain_;

  std::shared_ptr<RenderTarget> target_;
  bool drawEveryFrame_ = true;
  Stats stats_;
};

}  // namespace Engine
