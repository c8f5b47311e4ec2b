#pragma once

#include "engine/core/Object.h"
#include "framework/singleton/SceneSingleton.h"
#include "pool/ShotRecorder.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Engine {
class GameObject;
}

/// The motion of every shot of the visit on this table, as the shot recorder sampled it frame
/// by frame, kept shot after shot (the recorder keeps only the last one), so that the visit can
/// be watched again from its result without leaving the table. It only reads the recorder.
class VisitMotion : public SceneSingleton<VisitMotion> {
 public:
  uint32_t FrameHooks() const override { return kUpdate | kLateUpdate; }

  struct Shot {
    std::vector<Engine::Ref<Engine::GameObject>> objects;
    std::vector<BallPoolCore::Pool::ShotRecorder::Sample> track;
  };

  /// Samples kept at most (about 28 MB, 16 poses of 40 bytes each): a longer visit is not offered
  /// to watch. A visit of 9 shots keeps about 1,800.
  static constexpr size_t MAX_SAMPLES = 40000;

  /// The shots taken so far, in order.
  const std::vector<Shot>& Shots() const { return shots_; }
  /// Samples kept over all shots.
  size_t SampleCount() const { return samples_; }
  /// True when every shot the recorder holds has its whole motion here, and there is one.
  bool Complete() const;
  /// Forgets the shots (a new visit on the same table).
  void Clear();

  void Update() override { Take(); }
  void LateUpdate() override { Take(); }

 private:
  /// Follows the recorder's last shot.
  void Take();

  std::vector<Shot> shots_;
  size_t samples_ = 0;
  /// A shot's motion was missed or the budget ran out.
  bool broken_ = false;
};
