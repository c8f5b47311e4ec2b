#pragma once

#include "framework/singleton/SceneSingleton.h"
#include "wire/ReplayRecord.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace Engine {
class GameObject;
}

namespace BallPoolCore::Pool {

class BasePoolCue;

/// Keeps what the table needs to show its shots again: every strike's inputs with the rack the
/// first one started from (a visit's replay record), and the motion of the last shot, sampled
/// frame by frame, for the instant replay. It only reads the table.
class ShotRecorder : public SceneSingleton<ShotRecorder> {
 public:
  uint32_t FrameHooks() const override { return kLateUpdate; }

  /// One ball's pose in a sample of the motion.
  struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  struct Sample {
    double time = 0.0;  ///< game seconds since the strike
    std::vector<Pose> poses;  ///< one per object of TrackObjects(), in that order
  };

  /// Strikes made while this is set (a replay playing shots again) are not recorded.
  static inline bool Paused = false;

  /// Called by the cue as it strikes, before the impulse; records nothing while Paused.
  static void OnStrike(const BasePoolCue& cue, float powerScale);

  /// The shots struck on this table so far, and the rack at the first strike.
  const ReplayRecordModel& Record() const { return record_; }
  /// The balls of the last shot (pocketed ones too), in the table's order at the strike.
  const std::vector<Engine::Ref<Engine::GameObject>>& TrackObjects() const { return trackObjects_; }
  /// The last shot's motion from the strike (first sample) to its judgement (last sample).
  const std::vector<Sample>& Track() const { return track_; }
  /// True once the last shot has been judged: its motion is whole.
  bool TrackComplete() const { return !track_.empty() && !rolling_; }
  /// Forgets the shots (a new visit on the same table).
  void Clear();

  void LateUpdate() override;

 private:
  void Begin(const BasePoolCue& cue, float powerScale);
  Sample TakeSample(double time) const;

  ReplayRecordModel record_;
  std::vector<Engine::Ref<Engine::GameObject>> trackObjects_;
  std::vector<Sample> track_;
  double struckAt_ = 0.0;
  bool rolling_ = false;
};

/// The table's rack now: the 16 records as a stored rack holds them.
RoomBallModels TableRack();

}  // namespace BallPoolCore::Pool
