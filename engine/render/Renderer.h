#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace Engine {

class Camera;
class Painter;

/// The main camera's view of the world for one frame, for the world renderers.
struct WorldView {
  Painter& painter;
  const Camera& camera;
  glm::vec3 right{1.0f, 0.0f, 0.0f};  ///< the camera's axes in the world
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 toCamera{0.0f, 0.0f, -1.0f};  ///< opposite the view direction
  float pixelsPerUnit = 1.0f;

  /// A world point on the reference screen.
  glm::vec2 ToScreen(const glm::vec3& world) const;
  /// A world direction (or offset) in screen pixels.
  glm::vec2 Project(const glm::vec3& direction) const {
    return glm::vec2(glm::dot(direction, right), glm::dot(direction, up)) * pixelsPerUnit;
  }
};

/// Something drawn in the world through the main camera. Renderers draw in ascending
/// `sortingOrder`, then by height (world y, lower first), then in tree order; within one sorting
/// order every shadow is drawn before any body, so a shadow never falls across a neighbour.
class Renderer : public Component {
 public:
  /// Renderers are drawn by the render system; they take no per-frame hooks.
  uint32_t FrameHooks() const override { return 0; }
  int sortingOrder = 0;
  /// Part of the still background (the table's wood and cloth): drawn before everything that is
  /// not static, into a picture that is redrawn only when a static renderer, its transform or
  /// the camera changes.
  bool isStatic = false;

  /// Where the object is drawn this frame: a moving body between its last two physics states
  /// (see Rigidbody::InterpolatedPose), anything else where its transform is.
  Rigidbody::Pose DrawnPose() const;

  virtual void DrawShadow(WorldView& /*view*/) {}
  virtual void Draw(WorldView& view) = 0;
  /// A digest of the values that change the picture (besides the transform), so the background
  /// picture knows when to redraw.
  virtual uint64_t VisualHash() const { return 0; }
};

/// FNV-1a over plain values, for VisualHash.
class VisualHasher {
 public:
  template <class T>
  VisualHasher& Add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    return *this;
  }
  VisualHasher& AddText(const std::string& text) {
    for (unsigned char c : text) hash_ = (hash_ ^ c) * 1099511628211ull;
    return Add(text.size());
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace Engine
