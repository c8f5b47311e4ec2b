#include "screens/hall/RoomContent.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/bind/Binder.h"
#include "framework/util/AppUtil.h"
#include "framework/util/Strings.h"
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
    slider->SetValue(static_cast<float>(shown.remindBall) / static_cast<float>(RACK_BALLS));
  }
  if (Engine::Text* text = remindBall.Get()) text->text = fmt::format("{} / {}", shown.remindBall, RACK_BALLS);
  const RoomState state = StateOf(shown, GameDataManager::GetPlayerID());
  // The button says what a press does: "Play" where the player may enter now, otherwise the
  // room's state, and then it takes no press.
  if (Engine::Text* text = roomState.Get()) text->SetKey(StateKey(state));
  if (Engine::Image* badge = roomStateBadge.Get()) badge->color = StateColor(state);
  ShowKnownMvp();

  if (Engine::Button* button = intoRoom.Get()) {
    button->onClick.RemoveAllListeners();
    Engine::Ref<RoomContent> self(this);
    button->onClick.AddListener([self] {
      RoomContent* item = self.Get();
      if (item && item->view) item->view->IntoRoom(item->_roomModel);
    });
    button->interactable = state == RoomState::Open;
  }

  if (HallUIView* hall = view.Get()) {
    Engine::Ref<RoomContent> self(this);
    hall->GetMVPMessage(shown, [self, request](std::shared_ptr<PlayerMessage> msa) {
      // The item may show another room by now (items are reused).
      if (RoomContent* item = self.Get(); item && item->shown_ == request) item->SetPlayerMSA(std::move(msa));
    });
  }
}

RoomContent::RoomState RoomContent::StateOf(const RoomModel& room, int32_t localId) {
  switch (room.state) {
    case RoomModel::State::Over: return RoomState::Finished;
    case RoomModel::State::Lock: return RoomState::InPlay;
    case RoomModel::State::Unlock: break;
  }
  return room.lastPlayerID != -1 && room.lastPlayerID == localId ? RoomState::YourRack : RoomState::Open;
}

const char* RoomContent::StateKey(RoomState state) {
  switch (state) {
    case RoomState::Open: return "hall.room.play";
    case RoomState::YourRack: return "hall.room.your_rack";
    case RoomState::InPlay: return "hall.room.in_play";
    case RoomState::Finished: return "hall.room.finished";
  }
  return "hall.room.play";
}

glm::vec4 RoomContent::StateColor(RoomState state) const {
  switch (state) {
    case RoomState::Open: return openColor;
    case RoomState::YourRack: return ownColor;
    case RoomState::InPlay: return busyColor;
    case RoomState::Finished: return overColor;
  }
  return openColor;
}

bool RoomContent::HasBestVisit(const RoomModel& room) {
  // A best visit of no balls is no best visit: a fresh room names nobody yet (and 0 is the
  // computer's id, which has no player record).
  return room.mvpPlayerID != -1 && room.mvpPlayerID != 0 && room.mvpBallCount > 0;
}

void RoomContent::ShowKnownMvp() {
  const RoomModel& room = *_roomModel;
  if (!HasBestVisit(room)) {
    SetPlayerMSA(nullptr);
    return;
  }
  // Until the server names the best player, the item shows what the hall last heard of him,
  // or nothing: never "no best visit" for a room that has one.
  HallUIView* hall = view.Get();
  if (auto known = hall ? hall->KnownMVP(room.mvpPlayerID) : nullptr) {
    SetPlayerMSA(std::move(known));
    return;
  }
  if (loading_) Engine::StopRoutine(*loading_);
  loading_.reset();
  if (Engine::Image* photo = mvpTitlePhoto.Get()) {
    photo->SetTexture(nullptr);
    photo->sprite = noMvpPhoto;
  }
  if (Engine::Text* text = mvpName.Get()) text->text.clear();
  Vorel::Strings::ShowWords(mvpBest.Get(), [best = room.mvpBallCount] { return BestVisitText(best); });
}

std::string RoomContent::BestVisitText(int32_t best) {
  return best == 1 ? Vorel::Strings::Get("hall.room.best.one") : Vorel::Strings::Format("hall.room.best.many", best);
}

void RoomContent::SetPlayerMSA(std::shared_ptr<PlayerMessage> msa) {
  if (!_roomModel) return;
  if (Engine::Text* text = roomId.Get()) text->text = HallFormat::RoomNumber(_roomModel->id);
  if (loading_) Engine::StopRoutine(*loading_);
  loading_.reset();
  const bool hasMvp = msa && HasBestVisit(*_roomModel);
  if (Engine::Image* photo = mvpTitlePhoto.Get()) {
    if (hasMvp && !msa->titlePhoto.empty()) {
      loading_ = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(msa->titlePhoto, mvpTitlePhoto));
    } else {
      photo->SetTexture(nullptr);
      photo->sprite = noMvpPhoto;
    }
  }
  if (Engine::Text* text = mvpName.Get()) {
    if (hasMvp) {
      text->text = msa->name;
    } else {
      text->SetKey(noMvpText);
    }
  }
  if (Engine::Text* text = mvpBest.Get()) {
    if (hasMvp) {
      Vorel::Strings::ShowWords(text, [best = _roomModel->mvpBallCount] { return BestVisitText(best); });
    } else {
      text->SetKey("hall.room.be_first");
    }
  }
}
