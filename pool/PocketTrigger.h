#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace Engine {
class BoxCollider;
class Transform;
}  // namespace Engine

namespace BallPoolCore::Pool {

/// A pocket's trigger volume: swallows balls and reports them to the game controller.
class PocketTrigger : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  int ID = 0;                                   ///< scene setting; nothing reads it
  /// Where a pocketed object ball is put: this object's place, or, when it has children (the
  /// places of a ball tray), the first of them that no ball holds yet.
  Engine::Ref<Engine::GameObject> _inPocketTran;

  void Awake() override;
  void OnTriggerEnter(Engine::Component& other) override;
  /// The pocket's target point: the world position of the pocket object's first child.
  glm::vec3 GetPosition() const;

 private:
  /// The place for `ball` under `_inPocketTran` (see there).
  glm::vec3 TrayPlace(const Engine::GameObject& place, const Engine::GameObject& ball) const;

  Engine::Ref<Engine::BoxCollider> _boxCollider;
};

}  // namespace BallPoolCore::Pool
