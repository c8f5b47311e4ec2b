/*
 * Shows one room on a reusable list item in two steps. SetRoomInfomation writes what the room
 * itself holds, resets the best player and asks the hall view for him; the answer comes back
 * through SetPlayerMSA. The counter shown_ ties each answer to the showing that asked for it, so a
 * slow one cannot overwrite a newer room.
 */
#include "screens/hall/RoomContent.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/bind/Binder.h"
#include "framework/util/AppUtil.h"
#include "screens/hall/HallFormat.h"
#include "screens/hall/HallUIView.h"

#include <fmt/format.h>

#include <utility>

namespace {

constexpr int32_t RACK_BALLS = 15;

}  // namespace

void RoomContent::Awake() {
  // A view set beforehand wins, then a parent in the scene, then the bound one.
  if (!view) view = GetGameObject()->GetComponentInParent<HallUIView>();
  if (!view) view = Vorel::Bind::Binder::GetInstance<HallUIView>().get();
}

void RoomContent::SetRoomInfomation(std::shared_ptr<RoomModel> room) {
  if (!room) return;
  _roomModel = std::move(room);
  const RoomModel& shown = *_roomModel;
  const uint64_t request = ++shown_;

  // What the room itself says shows at once; the best player follows when the server answers.
  if (Engine::Text* text = roomId.Get()) text->text = HallFormat::RoomNumber(shown.id);
  if (Engine::Slider* slider = remindBallSlider.Get()) {
    // Six balls left give 0.4; without the casts the division would drop to 0 for anything below a
    // full rack.
    slider->SetValue(static_cast<float>(shown.remindBall) / static_cast<float>(RACK_BALLS));
  }
  if (Engine::Text* text = remindBall.Get()) text->text = fmt::format("{} / {}", shown.remindBall, RACK_BALLS);
  // An id of -1 never counts as the player's own visit, even if GetPlayerID() returned -1 too.
  const bool ownLastVisit = shown.lastPlayerID != -1 && shown.lastPlayerID == GameDataManager::GetPlayerID();
  std::string state;
  glm::vec4 color = openColor;
  switch (shown.state) {
    case RoomModel::State::Unlock: state = ownLastVisit ? "You played last" : "Open"; break;
    case RoomModel::State::Lock:
      state = "In play";
      color = busyColor;
      break;
    case RoomModel::State::Over:
      state = "Cleared";
      color = overColor;
      break;
  }
  if (ownLastVisit && shown.state == RoomModel::State::Unlock) color = overColor;
  if (Engine::Text* text = roomState.Get()) text->text = state;
  if (Engine::Image* badge = roomStateBadge.Get()) badge->color = color;
  // A reused item would otherwise keep the previous room's best player until the answer comes.
  SetPlayerMSA(nullptr);

  if (Engine::Button* button = intoRoom.Get()) {
    // Each showing adds a listener; without this, an item shown three times would enter its room
    // three times on one click.
    button->onClick.RemoveAllListeners();
    Engine::Ref<RoomContent> self(this);
    button->onClick.AddListener([self] {
      RoomContent* item = self.Get();
      if (item && item->view) item->view->IntoRoom(item->_roomModel);
    });
    button->interactable = shown.state != RoomModel::State::Lock;
  }

  if (HallUIView* hall = view.Get()) {
    Engine::Ref<RoomContent> self(this);
    hall->GetMVPMessage(shown, [self, request](std::shared_ptr<PlayerMessage> msa) {
      // The item may show another room by now (items are reused).
      if (RoomContent* item = self.Get(); item && item->shown_ == request) item->SetPlayerMSA(std::move(msa));
    });
  }
}

void RoomContent::SetPlayerMSA(std::shared_ptr<PlayerMessage> msa) {
  if (!_roomModel) return;
  if (Engine::Text* text = roomId.Get()) text->text = HallFormat::RoomNumber(_roomModel->id);
  // A picture still loading for an earlier player would otherwise arrive later and replace the one
  // chosen below.
  if (loading_) Engine::StopRoutine(*loading_);
  loading_.reset();
  // A best visit of no balls is no best visit: a fresh room names nobody yet.
  const bool hasMvp = msa && _roomModel->mvpBallCount > 0;
  if (Engine::Image* photo = mvpTitlePhoto.Get()) {
    if (hasMvp && !msa->titlePhoto.empty()) {
      loading_ = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(msa->titlePhoto, mvpTitlePhoto));
    } else {
      photo->SetTexture(nullptr);
      photo->sprite = noMvpPhoto;
    }
  }
  if (Engine::Text* text = mvpName.Get()) text->text = hasMvp ? msa->name : noMvpText;
  if (Engine::Text* text = mvpBest.Get()) {
    const int32_t best = _roomModel->mvpBallCount;
    // A best of 1 reads "Best visit: 1 ball", a best of 4 "Best visit: 4 balls".
    text->text = hasMvp ? fmt::format("Best visit: {} {}", best, best == 1 ? "ball" : "balls") : "Be the first to pot one";
  }
}
