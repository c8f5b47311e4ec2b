/*
 * Switches one image between a ball's icon and the empty-slot look, keeping the template's colour
 * from Awake for the way back.
 */
#include "match/TopBallItemView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "framework/util/SpriteVars.h"

void TopBallItemView::Awake() {
  if (Engine::Image* slot = SlotImage()) emptyColor_ = slot->color;
}

Engine::Image* TopBallItemView::SlotImage() {
  if (!image) image = Engine::Ref<Engine::Image>(GetComponent<Engine::Image>());
  return image.Get();
}

void TopBallItemView::SetItem(std::shared_ptr<BallPoolCore::Pool::BallModel> model) {
  _model = std::move(model);
  Engine::Image* slot = SlotImage();
  if (!slot || !_model) return;
  const auto& icons = SpriteVars::GetInstance()->BallsIcon;
  // Icons count from 0 and balls from 1: ball 8 takes icons[7]. Index 0 wraps to a huge size_t and
  // fails the bound check, leaving the picture as it was.
  const size_t at = static_cast<size_t>(_model->Index - 1);
  if (at < icons.size()) {
    slot->SetTexture(icons[at]);
    slot->color = glm::vec4(1.0f);
  }
}

void TopBallItemView::SetEmpty(const std::string& sprite) {
  _model.reset();
  if (Engine::Image* slot = SlotImage()) {
    slot->SetTexture(nullptr);
    slot->sprite = sprite;
    slot->color = sprite.empty() ? emptyColor_ : glm::vec4(1.0f);
  }
}
