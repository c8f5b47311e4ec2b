#include "screens/hall/HallRoomListMono.h"

#include "data/GameDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "framework/bind/Binder.h"
#include "screens/hall/HallUIView.h"
#include "screens/hall/RoomContent.h"

#include <exception>
#include <string>

void HallRoomListMono::Awake() {
  if (!view) view = GetGameObject()->GetComponentInParent<HallUIView>();
  if (!view) view = Vorel::Bind::Binder::GetInstance<HallUIView>().get();
  if (!_content) {
    if (Engine::Transform* found = GetTransform().Find("Viewport/Content")) _content = &found->GetGameObject();
  }
  if (!_content) Engine::Log().error("HallRoomListMono: no 'Viewport/Content' under {}", Name());
}

void HallRoomListMono::Refresh() {
  HallUIView* hall = view.Get();
  if (!hall) return;
  if (_displayMode == Mode::History) {
    hall->RefreshOldRoom();
  } else {
    hall->RefreshNewRoom();
  }
}

void HallRoomListMono::SetRoomList(const Rooms& rooms, Mode mode) {
  _displayMode = mode;
  ResetList(rooms);
}

std::vector<RoomContent*> HallRoomListMono::Items() const {
  std::vector<RoomContent*> items;
  if (!_content) return items;
  const Engine::Transform& content = _content->GetTransform();
  for (int p = 1; p < content.ChildCount(); ++p) items.push_back(content.GetChild(p)->GetGameObject().GetComponent<RoomContent>());
  return items;
}

void HallRoomListMono::ResetList(const Rooms& rooms) {
  Engine::GameObject* container = _content.Get();
  if (!container) return;
  Engine::Transform& content = container->GetTransform();
  const int n = static_cast<int>(rooms.size());
  for (int p = n + 1; p < content.ChildCount(); ++p) content.GetChild(p)->GetGameObject().SetActive(false);

  for (int p = 1; p <= n; ++p) {
    if (p >= content.ChildCount()) {
      try {
        Engine::GameObject* item = Engine::Instantiate(roomItemTemplate, &content);
        item->SetName("room" + std::to_string(++made_));
      } catch (const std::exception& e) {
        Engine::Log().error("hall: room items cannot be made from '{}': {}", roomItemTemplate, e.what());
        break;
      }
    }
    Engine::GameObject& item = content.GetChild(p)->GetGameObject();
    item.SetActive(true);
    if (auto* room = item.GetComponent<RoomContent>()) room->SetRoomInfomation(rooms[static_cast<size_t>(p - 1)]);
  }

  // Rooms the player may enter now go to the top. Positions are not counted again after a
  // move: the next step looks at the position below in the changed order.
  const int32_t local = GameDataManager::GetPlayerID();
  for (int q = content.ChildCount() - 1; q >= 1; --q) {
    Engine::Transform* item = content.GetChild(q);
    if (!item->GetGameObject().ActiveSelf()) continue;
    const auto* room = item->GetGameObject().GetComponent<RoomContent>();
    if (room && room->Room() && room->Room()->state == RoomModel::State::Unlock && room->Room()->lastPlayerID != local) {
      item->SetSiblingIndex(1);
    }
  }

  if (Engine::GameObject* empty = emptyState.Get()) empty->SetActive(n == 0);
  if (Engine::Text* text = emptyText.Get()) text->SetKey(_displayMode == Mode::History ? emptyHistoryText : emptyNewText);
  ShowMode();
}

void HallRoomListMono::ShowMode() {
  const bool history = _displayMode == Mode::History;
  if (Engine::Image* tab = newTab.Get()) tab->color = history ? tabOffColor : tabOnColor;
  if (Engine::Image* tab = oldTab.Get()) tab->color = history ? tabOnColor : tabOffColor;
  if (Engine::Text* text = newTabText.Get()) text->color = history ? tabOffText : tabOnText;
  if (Engine::Text* text = oldTabText.Get()) text->color = history ? tabOnText : tabOffText;
}
