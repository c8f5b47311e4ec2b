/*
 * Makes an enabled listener the audio system's current one, and on disabling clears it unless
 * another has since taken over.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace Engine {

void AudioListener::OnEnable() { AudioSystem::Get().SetListener(this); }

void AudioListener::OnDisable() {
  if (AudioSystem* system = AudioSystem::Find(); system && system->Listener() == this) system->SetListener(nullptr);
}

}  // namespace Engine
