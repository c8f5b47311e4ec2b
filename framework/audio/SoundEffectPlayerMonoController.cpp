/*
 * Lends out effect players and tracks each by state in three lists. GetPlayer reuses an idle
 * player or creates one and lists it as awaking; the player itself then calls Working when it
 * starts and Offline when its last pass ends. List, state field and object name change together in
 * these methods, so a state should not be set elsewhere.
 */
#include "framework/audio/SoundEffectPlayerMonoController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/audio/AudioErrors.h"
#include "framework/audio/SoundEffectPlayer.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vorel::Audio {

namespace {

// Removes the player from the list and returns false if it was not there, which the callers treat
// as a step taken out of order.
bool TakeFrom(std::vector<Engine::Ref<SoundEffectPlayer>>& set, SoundEffectPlayer* player) {
  auto it = std::find_if(set.begin(), set.end(), [&](const auto& p) { return p.Get() == player; });
  if (it == set.end()) return false;
  set.erase(it);
  return true;
}

}  // namespace

void SoundEffectPlayerMonoController::Rename(SoundEffectPlayer& player) {
  // The name shows the state in the object tree, for example "se_0_Working" for the first player
  // while it plays.
  player.GetGameObject()->SetName(fmt::format("se_{0}_{1}", player.id, SoundEffectPlayer::StateName(player.state)));
}

SoundEffectPlayer* SoundEffectPlayerMonoController::GetPlayer(Engine::Transform* target) {
  // Players whose objects are gone (a new runtime) cannot come back.
  std::erase_if(m_offline, [](const auto& p) { return !p; });
  SoundEffectPlayer* player = nullptr;
  if (m_offline.empty()) {
    Engine::GameObject* object = Engine::NewGameObject("se");
    if (Engine::GameObject* parent = soundEffectParent.Get()) object->GetTransform().SetParent(&parent->GetTransform(), false);
    player = object->AddComponent<SoundEffectPlayer>();
    player->id = count++;
  } else {
    // Offline appends at the back, so the player that has been idle longest is taken first.
    player = m_offline.front().Get();
    m_offline.erase(m_offline.begin());
  }
  player->state = SoundEffectPlayer::State::Awaking;
  // Set even when there is no target, or a reused player would follow the object of its previous
  // sound.
  player->target = target ? &target->GetGameObject() : nullptr;
  // Placed at once because LateUpdate moves only Working players. Without a target, a reused
  // player stays where its last sound left it.
  if (target) player->GetTransform().SetPosition(target->Position());
  m_awaking.emplace_back(player);
  Rename(*player);
  return player;
}

void SoundEffectPlayerMonoController::Working(SoundEffectPlayer* player) {
  // Leaving the old list comes first, so a call out of order throws before the state or the other
  // list has changed.
  if (!TakeFrom(m_awaking, player)) {
    throw AudioStateException("即将工作的SoundEffectPlayer未在唤醒列表中找到!\nID 为 " + std::to_string(player->id));
  }
  m_working.emplace_back(player);
  player->state = SoundEffectPlayer::State::Working;
  Rename(*player);
}

void SoundEffectPlayerMonoController::Offline(SoundEffectPlayer* player) {
  if (!TakeFrom(m_working, player)) {
    throw AudioStateException("即将关闭的SoundEffectPlayer未在工作列表中找到!\nID 为 " + std::to_string(player->id));
  }
  m_offline.emplace_back(player);
  player->state = SoundEffectPlayer::State::Offline;
  Rename(*player);
}

void SoundEffectPlayerMonoController::Reset() {
  m_offline.clear();
  m_awaking.clear();
  m_working.clear();
  count = 0;
  // New players get no parent until a controller's InitSoundEffect sets one again.
  soundEffectParent.Reset();
}

}  // namespace Vorel::Audio
