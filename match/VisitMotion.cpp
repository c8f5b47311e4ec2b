#include "match/VisitMotion.h"

#include "engine/core/Log.h"

#include <cstddef>

using BallPoolCore::Pool::ShotRecorder;

bool VisitMotion::Complete() const {
  if (broken_ || shots_.empty()) return false;
  const ShotRecorder* recorder = ShotRecorder::FindLive();
  return recorder && recorder->TrackComplete() && recorder->Record().shots.size() == shots_.size();
}

void VisitMotion::Clear() {
  shots_.clear();
  samples_ = 0;
  broken_ = false;
}

void VisitMotion::Take() {
  const ShotRecorder* recorder = ShotRecorder::FindLive();
  if (broken_ || !recorder || recorder->Track().empty()) return;
  const size_t recorded = recorder->Record().shots.size();
  if (recorded > shots_.size()) {
    if (recorded != shots_.size() + 1) {
      // The record has shots whose motion is not here: the visit cannot be shown whole.
      broken_ = true;
      Engine::Log().info("visit motion: shot {} was missed; the visit is not offered to watch", shots_.size() + 1);
      return;
    }
    shots_.push_back({recorder->TrackObjects(), {}});
  }
  if (shots_.empty()) return;
  // Mirrored as it grows: the next strike may come in the frame that judged this shot, and the
  // recorder then starts over (what is lost is a frame of balls at rest). The last sample is
  // taken again at the judgement.
  std::vector<ShotRecorder::Sample>& kept = shots_.back().track;
  const std::vector<ShotRecorder::Sample>& track = recorder->Track();
  if (track.size() < kept.size()) return;
  if (!kept.empty()) kept.back() = track[kept.size() - 1];
  if (samples_ + (track.size() - kept.size()) > MAX_SAMPLES) {
    broken_ = true;
    Engine::Log().info("visit motion: more than {} samples; the visit is not offered to watch", MAX_SAMPLES);
    return;
  }
  samples_ += track.size() - kept.size();
  kept.insert(kept.end(), track.begin() + static_cast<std::ptrdiff_t>(kept.size()), track.end());
}
