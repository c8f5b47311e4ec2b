#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

class HallUIView;

/// Pull to refresh on the hall's list: pulled past `maxValue` it arms and says "松手刷新"; when
/// it comes back below `minValue` with the finger lifted the list asks again, and in any case
/// it disarms and says "下拉刷新".
///
/// The vertical position it watches is 1 at the top of the list and 1 + the pulled distance in
/// view heights above it, whatever the list's length (the scroll area's own normalized position
/// cannot tell a pull on a list shorter than the view), and below 1 once scrolled down.
class ScrollViewEventHandle : public Engine::Component {
 public:
  /// The string-table keys of the two hints ("下拉刷新", "松手刷新").
  static constexpr const char* PULL_KEY = "hall.refresh.pull";
  static constexpr const char* RELEASE_KEY = "hall.refresh.release";

  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;

  void ChangeValue(glm::vec2 position);
  /// The position as above, from the scroll area's current layout.
  float PullPosition() const;
  bool IsLock() const { return isLock; }

  Engine::Ref<Engine::ScrollRect> _scrollRect;
  float maxValue = 1.12f;
  float minValue = 1.03f;
  Engine::Ref<Engine::Text> content;
  Engine::Ref<HallUIView> view;

 private:
  bool isLock = false;
};
