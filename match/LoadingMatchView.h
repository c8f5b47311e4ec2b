#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "framework/views/AbsContent.h"
#include "framework/views/AnimUIView.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Image;
class Text;
class Transform;
}  // namespace Engine

/// What the matching screen is shown with (nothing).
struct LoadMatchContent : AbsContent {};

/// Coins that fly from where they lie to landing points: coin i along a curved path, after
/// i * 0.03 s, fading in and out on the way. With more coins than landing points (or fewer)
/// the count is logged as a fault and the coins still land, the extra ones on the last point.
class CoinsAniView : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }

  std::vector<Engine::Ref<Engine::Image>> coins;
  /// Its children are the landing points.
  Engine::Ref<Engine::GameObject> target;
  /// The flight's easing; linear when the layout gives none.
  std::optional<Engine::AnimationCurve> _animationCurve;

  static constexpr float kFlightTime = 0.8f;
  static constexpr float kStagger = 0.03f;

  void Awake() override;
  void OnEnable() override;
  /// Flies the coins to the children of `target`.
  void Play();
  /// Flies the coins to the children of `landing`. Returns false when the counts disagree (the
  /// coins land all the same).
  bool Play(Engine::Transform& landing);
  /// Seconds until the last coin has landed.
  float Duration() const;

 private:
  std::vector<glm::vec3> starts_;
  std::vector<Engine::Tween> tweens_;
};

/// The matching screen of a quick match: the local player against the computer with the stake
/// each puts in, the coins flying into the pot; after 3 s it hides and the table loads.
class LoadingMatchView : public AnimUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::LoadMatchUI; }
  uint32_t FrameHooks() const override { return 0; }

  static constexpr float kWaitSeconds = 3.0f;

  Engine::Ref<Engine::Text> _user1Coin;
  Engine::Ref<Engine::Text> _user2Coin;
  Engine::Ref<CoinsAniView> _user1CoinAni;
  Engine::Ref<CoinsAniView> _user2CoinsAni;
  Engine::Ref<Engine::Text> user1Name;
  Engine::Ref<Engine::Text> user2Name;
  Engine::Ref<Engine::Text> user1Level;
  Engine::Ref<Engine::Text> user2Level;
  Engine::Ref<Engine::Image> user1Photo;
  Engine::Ref<Engine::Image> user2Photo;
  Engine::Ref<Engine::Text> status;
  Engine::Ref<Engine::Text> potText;

  void OnEnable() override;
  void OnDisable() override;
  void EnterAnimEnd(ContentPtr content) override;
  void ExitAnimEnd(ContentPtr content) override;
  /// Plays both coin animations.
  void PlayAni();

 private:
  void Fill();
  Engine::RoutineHandle wait_;
  std::optional<Engine::RoutineHandle> portraits_[2];
  Engine::Tween pot_;
};
