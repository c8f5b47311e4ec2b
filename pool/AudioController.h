#pragma once

#include "framework/singleton/SceneSingleton.h"

#include <glm/glm.hpp>

namespace Engine {
class GameObject;
}

namespace BallPoolCore {

/// Turns the table's physical events into sounds (cue strike, cushion, ball-ball, pocket, foul).
/// A sound that cannot play (its clip missing or unreadable, its row absent) never reaches the
/// caller: it is logged once per sound id for the run and the table goes on as with sound.
class AudioController : public SceneSingleton<AudioController> {
 public:
  uint32_t FrameHooks() const override { return 0; }
  static constexpr int kButtonClick = 1002;
  static constexpr int kFireWhiteBall = 1004;
  static constexpr int kBallHitBall = 1005;
  static constexpr int kBallHitWall = 1006;
  static constexpr int kInPocket = 1007;
  static constexpr int kFoul = 1010;

  /// Hands the audio manager the game's sound table and the settings' music and sound switches,
  /// and has every click of a button or toggle play the click sound.
  static void ConnectAudioManager();
  /// Set by tools that play shots nobody hears (the shot simulator): the table's sounds are not
  /// made at all, nor the objects that carry them to where a ball hit.
  static inline bool Silent = false;

  /// Moves the controller to `pos` (the table's listening point) and gives it a listener.
  void Init(const glm::vec3& pos);
  void FireWhiteBall(const glm::vec3& pos);
  void BallHitWall(const glm::vec3& pos);
  void BallHitBall(const glm::vec3& pos);
  void InPocket(const glm::vec3& pos);
  void Foul();

 private:
  /// Plays `id` on a short-lived "Temp" object at `pos`, so the sound is heard from there.
  void PlayAt(const glm::vec3& pos, int id);
  /// Plays `id` on `target`, catching and logging (once per id) what the audio manager throws.
  static void PlaySafely(Engine::GameObject* target, int id);
};

}  // namespace BallPoolCore

namespace BallPoolCore::Pool {
using BallPoolCore::AudioController;
}  // namespace BallPoolCore::Pool
