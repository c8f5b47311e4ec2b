#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "pool/ShotRecorder.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace Engine {
class GameObject;
}

/// Puts `objects` where `track` had them at `t` seconds after the strike, in between two samples
/// (a ball that jumped, into a pocket or its tray, jumps). The instant replay and the watch of a
/// visit from its result show recorded motion this way.
void ShowRecordedPose(const std::vector<Engine::Ref<Engine::GameObject>>& objects,
                      const std::vector<BallPoolCore::Pool::ShotRecorder::Sample>& track, double t);

/// An object's local pose as it stood before a replay moved it, to put back to its exact bits.
struct StoodPose {
  Engine::Ref<Engine::GameObject> object;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  static StoodPose Of(const Engine::Ref<Engine::GameObject>& object);
  void PutBack() const;
};

/// The instant replay of the last shot (the in-game "Replay" button or R): the balls move again
/// as they did, at normal speed, half or a quarter, then the table is back exactly where it
/// stood. The table is held still meanwhile (time scale 0: no physics step, no judging, no
/// timer runs), so the replay only moves the balls' transforms along the motion the shot
/// recorder sampled, and puts every one back to its exact bits at the end.
class InstantReplay : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate; }

  Engine::Ref<Engine::Button> replayButton;  ///< shown while a replay can start
  Engine::Ref<Engine::GameObject> bar;       ///< shown during a replay: speeds and "Done"
  Engine::Ref<Engine::Text> barText;
  Engine::Ref<Engine::Button> normalButton;
  Engine::Ref<Engine::Button> halfButton;
  Engine::Ref<Engine::Button> quarterButton;
  Engine::Ref<Engine::Button> doneButton;

  /// Seconds the last pose stays on screen before the table comes back.
  float holdSeconds = 0.6f;

  /// Whether the last shot can be shown again now: it has been judged, the local player has the
  /// turn and is not in the middle of anything, nothing holds the table.
  static bool Available();

  /// Starts the replay; false when it is not available.
  bool Begin();
  /// Ends it now: the table as it stood.
  void End();
  bool Playing() const { return playing_; }
  /// 1, 0.5 or 0.25; may change during a replay.
  void SetSpeed(float speed);
  float Speed() const { return speed_; }

  void Awake() override;
  void Update() override;

 private:
  void ShowPose(double t);
  void Refresh();

  std::vector<StoodPose> stood_;
  Engine::Ref<Engine::GameObject> hiddenCue_;
  std::vector<Engine::Ref<Engine::GameObject>> hiddenCalls_;
  bool inputBefore_ = true;
  bool playing_ = false;
  float speed_ = 1.0f;
  double t_ = 0.0;
};
