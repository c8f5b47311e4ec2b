#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

#include <glm/glm.hpp>

#include <cstdint>

/// The power slider's drag handling: a press raises CUE_MOUSE_DOWN, every drag step
/// CUE_MOUSE_STAY with the slider's value (kept within 0.001-0.999), the release CUE_MOUSE_UP
/// with how far the pointer went down; then the slider springs back to 0 in 0.5 s. A press that
/// pulls nothing (no drag, or a drag back to the rest position) is released with 0, which the
/// cue takes as a cancelled pull. The tinted bar "bg/colorBg" fills as far as the slider is pulled.
class ClampScrollView : public Engine::Component,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler,
                        public Engine::IDragHandler,
                        public Engine::IEndDragHandler {
 public:
  enum class ScrollStatus : int32_t { Clamp = 0, UnClamp = 1 };
  /// The values a drag step is kept within; the lowest is the rest position.
  static constexpr float kMinValue = 0.001f;
  static constexpr float kMaxValue = 0.999f;

  float mouseY = 0.0f;
  ScrollStatus curStatus = ScrollStatus::Clamp;

  void Awake() override;
  void Start() override;
  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnPointerUp(Engine::PointerEventData& eventData) override;
  void OnDrag(Engine::PointerEventData& eventData) override;
  void OnEndDrag(Engine::PointerEventData& eventData) override;

  Engine::ScrollRect* ScrollArea() const { return selfScrollRect.Get(); }
  /// The slider's value: the vertical scrollbar's (0 when there is none).
  float Value() const;

 private:
  void SetValue(float value);

  Engine::Ref<Engine::ScrollRect> selfScrollRect;
  Engine::Ref<Engine::Image> _colorBg;
  glm::vec4 _color{1.0f};
  Engine::Tween springBack_;
};
