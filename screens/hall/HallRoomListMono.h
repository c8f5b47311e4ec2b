#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "wire/RoomModel.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class HallUIView;
class RoomContent;

/// The hall's scrolling room list. Position 0 of the item container is the pull-to-refresh
/// hint; the room items follow it. Items are reused from one fill to the next, and rooms the
/// player may enter now are moved to the top.
///
/// A device keeps every room it ever played, so the list holds items only for the rows that fit
/// in the view (and one more): as the list scrolls, the same items move down and show the rooms
/// that come into view. The container is as tall as the whole list, so the scrolling and the
/// pull-to-refresh read as if every room had its item.
class HallRoomListMono : public Engine::Component {
 public:
  enum class Mode { New = 0, History = 1 };
  using Rooms = std::vector<std::shared_ptr<RoomModel>>;

  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;

  /// Asks the view again for the rooms of the current mode.
  void Refresh();
  void SetRoomList(const Rooms& rooms, Mode mode);
  /// Fills the items with `rooms` (see the class comment), then shows the empty state when there
  /// is nothing to show.
  void ResetList(const Rooms& rooms);

  Mode DisplayMode() const { return _displayMode; }
  void SetDisplayMode(Mode mode) { _displayMode = mode; }
  /// The room items in container order, inactive ones included.
  std::vector<RoomContent*> Items() const;
  /// The rooms in the order the list shows them, playable ones moved up.
  const Rooms& ShownRooms() const { return shown_; }
  /// The position in ShownRooms() of the room the first item shows.
  int FirstShown() const { return first_; }
  /// Shows the rooms that lie in view now (called when the list scrolls).
  void BindVisible();

  /// The item container ("Viewport/Content").
  Engine::Ref<Engine::GameObject> _content;
  /// The template each room item is made from.
  std::string roomItemTemplate = "View/HallRoomItem";
  /// Shown instead of the list when it has no rooms, with a text for each mode (string-table
  /// keys).
  Engine::Ref<Engine::GameObject> emptyState;
  Engine::Ref<Engine::Text> emptyText;
  std::string emptyNewText = "hall.empty.new";
  std::string emptyHistoryText = "hall.empty.played";
  /// The two tabs above the list; the one of the current mode is highlighted.
  Engine::Ref<Engine::Image> newTab;
  Engine::Ref<Engine::Image> oldTab;
  Engine::Ref<Engine::Text> newTabText;
  Engine::Ref<Engine::Text> oldTabText;
  glm::vec4 tabOnColor{0.09f, 0.64f, 0.39f, 1.0f};
  glm::vec4 tabOffColor{0.07f, 0.11f, 0.16f, 0.9f};
  glm::vec4 tabOnText{1.0f};
  glm::vec4 tabOffText{0.95f, 0.96f, 0.97f, 1.0f};
  Engine::Ref<HallUIView> view;

 private:
  void ShowMode();
  /// Items the view needs: the rows that fit, one partly shown at each end, one more below.
  int ItemsInView(float stride) const;
  /// Height of one row (an item and the spacing below it), from the item template's size.
  float Stride() const;
  /// Where the first room item sits below the container's top.
  float RoomsTop() const;
  void Bind(int first);

  Mode _displayMode = Mode::New;
  int made_ = 0;
  Rooms shown_;
  int first_ = 0;
  int bound_ = 0;  ///< items that show a room
  float basePaddingBottom_ = -1.0f;
};
