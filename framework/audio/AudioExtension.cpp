/*
 * Looks up mixer groups by path and gives one-shot clips an end callback. PlayOneShot puts a timer
 * component on the source's own game object and then starts the clip; the timer's routine reports
 * once the clip's length has passed. Each call gets its own timer, so clips that overlap on one
 * source report separately.
 */
#include "framework/audio/AudioExtension.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <string>

namespace {

/// Waits a clip's length beside its source, then reports and removes itself.
class OneShotTimer : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }

  void Begin(double seconds, std::function<void()> onFinish) {
    onFinish_ = std::move(onFinish);
    StartRoutine(Wait(this, seconds));
  }

 private:
  static Engine::Routine Wait(OneShotTimer* self, double seconds) {
    co_await Engine::WaitForSeconds(seconds);
    self->Finish();
  }

  void Finish() {
    // The callback is moved into a local before it runs, so it can start another PlayOneShot on
    // the same object without relying on this finished timer.
    Engine::Destroy(this);
    if (auto onFinish = std::move(onFinish_)) onFinish();
  }

  std::function<void()> onFinish_;
};

}  // namespace

std::shared_ptr<Engine::AudioMixerGroup> AudioExtension::FindGroup(Engine::AudioMixer& mixer, std::string_view fullName) {
  std::string path(fullName);
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  path.erase(path.begin(), std::find_if(path.begin(), path.end(), notSpace));
  path.erase(std::find_if(path.rbegin(), path.rend(), notSpace).base(), path.end());
  std::replace(path.begin(), path.end(), '\\', '/');
  const size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // The search can yield more than the wanted group, so the name must equal the last path part:
  // "Master\3D" is searched as "Master/3D" and only a group named "3D" is returned.
  for (const auto& group : mixer.FindMatchingGroups(path)) {
    if (group->Name() == last) return group;
  }
  return nullptr;
}

void AudioExtension::PlayOneShot(Engine::AudioSource* source, std::shared_ptr<Engine::AudioClip> clip,
                                 std::function<void()> onFinish) {
  const double length = clip ? clip->Length() : 0.0;
  source->GetGameObject()->AddComponent<OneShotTimer>()->Begin(length, std::move(onFinish));
  source->PlayOneShot(std::move(clip));
}
