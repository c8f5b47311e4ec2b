#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

/// A polyline in world space drawn over the table (the aiming guide's lines). Width and colour
/// run from the start values at the first point to the end values at the last.
class LineRenderer : public Renderer {
 public:
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  float startWidth = 0.05f;  ///< world units
  float endWidth = 0.05f;

  int PositionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count) { positions_.resize(static_cast<size_t>(count < 0 ? 0 : count), glm::vec3(0.0f)); }
  glm::vec3 GetPosition(int index) const { return positions_.at(CheckedIndex(index)); }
  void SetPosition(int index, const glm::vec3& position) { positions_.at(CheckedIndex(index)) = position; }
  const std::vector<glm::vec3>& Positions() const { return positions_; }
  void SetColors(const glm::vec4& start, const glm::vec4& end) {
    startColor = start;
    endColor = end;
  }

  void Draw(WorldView& view) override;
  uint64_t VisualHash() const override;

 private:
  size_t CheckedIndex(int index) const {
    if (index < 0 || index >= PositionCount()) {
      throw std::out_of_range("line point " + std::to_string(index) + " of " + std::to_string(PositionCount()));
    }
    return static_cast<size_t>(index);
  }
  std::vector<glm::vec3> positions_;
};

}  // namespace Engine
