/*
 * Shows a long room list through a small set of reused items. ResetList works out the order into
 * shown_, makes as many items as the view needs and forces a first bind; after that each scroll
 * event runs BindVisible, which turns the scroll offset into a first row and calls Bind when that
 * row has changed. Child 0 of the container is the hint, so item i is child i + 1. The code relies
 * on first_ + bound_ staying within shown_.
 */
#include "screens/hall/HallRoomListMono.h"

#include "data/GameDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/bind/Binder.h"
#include "screens/hall/HallUIView.h"
#include "screens/hall/RoomContent.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

void HallRoomListMono::Awake() {
  // A view that was already assigned wins, then one among the parents, then the one the binder
  // holds.
  if (!view) view = GetGameObject()->GetComponentInParent<HallUIView>();
  if (!view) view = Vorel::Bind::Binder::GetInstance<HallUIView>().get();
  if (!_content) {
    if (Engine::Transform* found = GetTransform().Find("Viewport/Content")) _content = &found->GetGameObject();
  }
  if (!_content) Engine::Log().error("HallRoomListMono: no 'Viewport/Content' under {}", Name());
  if (auto* scroll = GetGameObject()->GetComponent<Engine::ScrollRect>()) {
    // The listener holds a Ref and not `this`, so a scroll event that comes after the list is gone
    // does nothing.
    Engine::Ref<HallRoomListMono> self(this);
    scroll->onValueChanged.AddListener([self](glm::vec2) {
      if (HallRoomListMono* list = self.Get()) list->BindVisible();
    });
  }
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
  // The mode is set before the fill because ResetList picks the empty text and the tab colours
  // from it.
  _displayMode = mode;
  ResetList(rooms);
}

std::vector<RoomContent*> HallRoomListMono::Items() const {
  std::vector<RoomContent*> items;
  if (!_content) return items;
  const Engine::Transform& content = _content->GetTransform();
  // An entry is null when its child has no RoomContent, so callers must check each one.
  for (int p = 1; p < content.ChildCount(); ++p) items.push_back(content.GetChild(p)->GetGameObject().GetComponent<RoomContent>());
  return items;
}

void HallRoomListMono::ResetList(const Rooms& rooms) {
  Engine::GameObject* container = _content.Get();
  if (!container) return;
  Engine::Transform& content = container->GetTransform();
  const int n = static_cast<int>(rooms.size());

  // Rooms the player may enter now go to the top. Positions are not counted again after a
  // move: the next step looks at the position above in the changed order. Done on the rooms'
  // order, which the items then show, as a linked list so that a move costs the same however
  // long the list: after a move the position looked at next holds what lay two above the room
  // that moved.
  const int32_t local = GameDataManager::GetPlayerID();
  std::vector<int> before(static_cast<size_t>(n));
  std::vector<int> after(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    before[static_cast<size_t>(i)] = i - 1;
    after[static_cast<size_t>(i)] = i + 1 < n ? i + 1 : -1;
  }
  int head = n > 0 ? 0 : -1;
  // Walks from the bottom up. With A and C locked and B and D playable, A B C D becomes D A B C,
  // then B is looked at and gives B D A C, then D again, which ends as D B A C.
  for (int at = n - 1; at >= 0;) {
    const auto& room = rooms[static_cast<size_t>(at)];
    const int above = before[static_cast<size_t>(at)];
    // A null room counts as not playable and keeps its place among the others.
    const bool playable = room && room->state == RoomModel::State::Unlock && room->lastPlayerID != local;
    if (!playable || above < 0) {
      at = above;
      continue;
    }
    after[static_cast<size_t>(above)] = after[static_cast<size_t>(at)];
    // There is nothing below to relink when the moved room was the last one.
    if (const int below = after[static_cast<size_t>(at)]; below >= 0) before[static_cast<size_t>(below)] = above;
    before[static_cast<size_t>(at)] = -1;
    after[static_cast<size_t>(at)] = head;
    before[static_cast<size_t>(head)] = at;
    head = at;
    // This must be read after the relinking: if `above` was the head, its predecessor is now the
    // room just moved, which has nothing above it and so ends the walk.
    at = before[static_cast<size_t>(above)];
  }
  shown_.clear();
  shown_.reserve(rooms.size());
  for (int i = head; i >= 0; i = after[static_cast<size_t>(i)]) shown_.push_back(rooms[static_cast<size_t>(i)]);

  // Items are made only as the rows in view need them; those made before are reused.
  int wanted = n;
  // The count starts at 1 to pass over the hint. With no rooms the loop does not run, and the
  // items left from before are hidden below.
  for (int p = 1; p <= wanted; ++p) {
    if (p >= content.ChildCount()) {
      try {
        Engine::GameObject* item = Engine::Instantiate(roomItemTemplate, &content);
        item->SetName("room" + std::to_string(++made_));
      } catch (const std::exception& e) {
        Engine::Log().error("hall: room items cannot be made from '{}': {}", roomItemTemplate, e.what());
        // The list goes on with the items made so far, and bound_ follows from that smaller
        // number.
        wanted = p - 1;
        break;
      }
    }
    // The row height is measured on a real item, so the number of items can be settled only once
    // the first one exists.
    if (p == 1) wanted = std::min(n, ItemsInView(Stride()));
  }
  bound_ = std::min(wanted, content.ChildCount() - 1);
  // Surplus items are switched off and kept, ready for a longer list later.
  for (int p = bound_ + 1; p < content.ChildCount(); ++p) content.GetChild(p)->GetGameObject().SetActive(false);
  for (int p = 1; p <= bound_; ++p) content.GetChild(p)->GetGameObject().SetActive(true);
  // BindVisible never works out -1, so this makes it bind even when the first row is the same as
  // before the refill.
  first_ = -1;
  BindVisible();

  if (Engine::GameObject* empty = emptyState.Get()) empty->SetActive(n == 0);
  if (Engine::Text* text = emptyText.Get()) text->SetKey(_displayMode == Mode::History ? emptyHistoryText : emptyNewText);
  ShowMode();
}

float HallRoomListMono::Stride() const {
  float spacing = 0.0f;
  if (Engine::GameObject* container = _content.Get()) {
    if (auto* group = container->GetComponent<Engine::VerticalLayoutGroup>()) spacing = group->spacing;
    const Engine::Transform& content = container->GetTransform();
    if (content.ChildCount() > 1) {
      if (auto* rt = content.GetChild(1)->GetGameObject().GetComponent<Engine::RectTransform>()) {
        // The floor of 1 keeps the divisions by the stride valid for an item with no height yet.
        return std::max(1.0f, rt->SizeDelta().y + spacing);
      }
    }
  }
  return 1.0f;
}

float HallRoomListMono::RoomsTop() const {
  Engine::GameObject* container = _content.Get();
  if (!container) return 0.0f;
  float top = 0.0f;
  if (auto* group = container->GetComponent<Engine::VerticalLayoutGroup>()) {
    top = group->padding.z;
    const Engine::Transform& content = container->GetTransform();
    if (content.ChildCount() > 0) {
      // The hint counts only while it is active: with padding 10, a hint 60 high and spacing 8 the
      // rooms start at 78, without the hint at 10.
      if (auto* hint = content.GetChild(0)->GetGameObject().GetComponent<Engine::RectTransform>();
          hint && content.GetChild(0)->GetGameObject().ActiveSelf()) {
        top += hint->SizeDelta().y + group->spacing;
      }
    }
  }
  return top;
}

int HallRoomListMono::ItemsInView(float stride) const {
  float view = 0.0f;
  if (auto* scroll = GetGameObject()->GetComponent<Engine::ScrollRect>()) {
    if (Engine::RectTransform* viewport = scroll->viewport.Get()) view = viewport->Rect().Height();
  }
  // Without a viewport, or with one that has no height yet, the reference screen height stands in,
  // so the count does not shrink to the three spare items.
  if (view <= 0.0f) view = static_cast<float>(Engine::Screen::kReferenceHeight);
  // A view 800 high with a stride of 100 gives 8 + 3 = 11 items.
  return static_cast<int>(std::floor(view / stride)) + 3;
}

void HallRoomListMono::BindVisible() {
  Engine::GameObject* container = _content.Get();
  if (!container) return;
  const float stride = Stride();
  float scrolled = 0.0f;
  if (auto* rt = container->GetComponent<Engine::RectTransform>()) scrolled = rt->AnchoredPosition().y;
  const int n = static_cast<int>(shown_.size());
  // Scrolled to 500 with the rooms starting at 78 and a stride of 100, the first row is
  // floor(4.22) = 4. Pulling down past the top gives a negative row, clamped to 0; the upper
  // limit, 39 for 50 rooms and 11 items, keeps the last item on an existing room.
  const int first = std::clamp(static_cast<int>(std::floor((scrolled - RoomsTop()) / stride)), 0, std::max(0, n - bound_));
  if (first != first_) Bind(first);
}

void HallRoomListMono::Bind(int first) {
  Engine::GameObject* container = _content.Get();
  if (!container) return;
  Engine::Transform& content = container->GetTransform();
  const float stride = Stride();
  first_ = first;
  for (int i = 0; i < bound_ && i + 1 < content.ChildCount(); ++i) {
    Engine::GameObject& item = content.GetChild(i + 1)->GetGameObject();
    // The layout stacks the items from the top; each one moves down to its room's row.
    item.GetTransform().SetLocalPosition(glm::vec3(0.0f, -static_cast<float>(first) * stride, 0.0f));
    auto* room = item.GetComponent<RoomContent>();
    const auto& shown = shown_[static_cast<size_t>(first + i)];
    // An item that already shows the right room is not filled again.
    if (room && room->Room() != shown) room->SetRoomInfomation(shown);
  }
  // The container stays as tall as the whole list: the rows without an item are room below.
  if (auto* group = container->GetComponent<Engine::VerticalLayoutGroup>()) {
    // The layout's own bottom padding is read once, while the field is still negative, because the
    // line below overwrites it; reading it each time would add the extra height again at every
    // bind.
    if (basePaddingBottom_ < 0.0f) basePaddingBottom_ = group->padding.w;
    // 50 rooms with 11 items leave 39 rows, so a stride of 100 adds 3900 to the padding.
    const int rest = static_cast<int>(shown_.size()) - bound_;
    group->padding.w = basePaddingBottom_ + static_cast<float>(std::max(0, rest)) * stride;
  }
}

void HallRoomListMono::ShowMode() {
  const bool history = _displayMode == Mode::History;
  if (Engine::Image* tab = newTab.Get()) tab->color = history ? tabOffColor : tabOnColor;
  if (Engine::Image* tab = oldTab.Get()) tab->color = history ? tabOnColor : tabOffColor;
  if (Engine::Text* text = newTabText.Get()) text->color = history ? tabOffText : tabOnText;
  if (Engine::Text* text = oldTabText.Get()) text->color = history ? tabOnText : tabOffText;
}
