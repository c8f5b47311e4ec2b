#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "pool/BallModel.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace Engine {
class Image;
}

/// One icon slot of a scoreboard panel: shows a ball's icon, or the empty-slot picture. With no
/// empty-slot picture the slot shows its image's own flat shape, in the colour the template gave.
class TopBallItemView : public Engine::Component {
 public:
  /// The slot's picture; the object's own Image when the template names none.
  Engine::Ref<Engine::Image> image;

  void Awake() override;
  uint32_t FrameHooks() const override { return 0; }

  /// Shows the icon of `model`'s ball.
  void SetItem(std::shared_ptr<BallPoolCore::Pool::BallModel> model);
  /// Shows the picture `sprite` (the empty slot) and forgets the ball.
  void SetEmpty(const std::string& sprite);
  /// The ball shown, or -1 for an empty slot.
  int32_t GetIndex() const { return _model ? _model->Index : -1; }

 private:
  Engine::Image* SlotImage();

  std::shared_ptr<BallPoolCore::Pool::BallModel> _model;
  glm::vec4 emptyColor_{1.0f};
};
