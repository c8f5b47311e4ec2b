#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

/// The spin control: a marker ("point") dragged inside a picture of the cue ball. The spin is
/// committed when the control closes (is disabled): the marker's offset over the largest one,
/// a point in the unit disc.
class WhiteHitPointUIHandleMono : public Engine::Button, public Engine::IDragHandler {
 public:
  glm::vec2 _pointDownOffset{0.0f};
  float _r = 0.0f;

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnDrag(Engine::PointerEventData& eventData) override;

  /// Puts the marker back in the centre.
  void ResetPoint();
  /// The spin the marker stands for now: in the unit disc, (0, 0) at the centre.
  glm::vec2 HitPoint() const;
  Engine::RectTransform* Marker() const { return _pointTran.Get(); }

 private:
  /// Where the pointer is, in the control's own space.
  glm::vec2 LocalPointer(const Engine::PointerEventData& eventData) const;

  Engine::Ref<Engine::RectTransform> _pointTran;
  Engine::Ref<Engine::RectTransform> _thisRect;
};
