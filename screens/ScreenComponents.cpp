#include "screens/ScreenComponents.h"

#include "engine/core/Template.h"
#include "engine/ui/UiComponents.h"
#include "screens/hall/HallBottomMono.h"
#include "screens/hall/HallRoomListMono.h"
#include "screens/hall/HallTopMono.h"
#include "screens/hall/HallUIView.h"
#include "screens/hall/MainInterfaceManager.h"
#include "screens/hall/QuickMatchButton.h"
#include "screens/hall/RoomContent.h"
#include "screens/hall/ScrollViewEventHandle.h"
#include "screens/login/LoginViewUI.h"

#include <functional>

namespace {

/// A template value that is a colour, for member `member`.
template <class C>
std::function<void(C&, const nlohmann::json&)> ColorOf(glm::vec4 C::*member) {
  return [member](C& c, const nlohmann::json& v) { c.*member = Engine::UiJson::ParseColor(v); };
}

}  // namespace

void RegisterScreenComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  registry.Register<LoginViewUI>("LoginViewUI")
      .Field("userName", &LoginViewUI::_userName)
      .Field("touristBtn", &LoginViewUI::_touristBtn)
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);

  // The hall.
  registry.Register<HallUIView>("HallUIView")
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
  registry.Register<HallTopMono>("HallTopMono");
  registry.Register<HallBottomMono>("HallBottomMono");
  registry.Register<QuickMatchButton>("QuickMatchButton");
  registry.Register<HallRoomListMono>("HallRoomListMono")
      .Field("content", &HallRoomListMono::_content)
      .Field("roomItemTemplate", &HallRoomListMono::roomItemTemplate)
      .Field("emptyState", &HallRoomListMono::emptyState)
      .Field("emptyText", &HallRoomListMono::emptyText)
      .Field("emptyNewText", &HallRoomListMono::emptyNewText)
      .Field("emptyHistoryText", &HallRoomListMono::emptyHistoryText)
      .Field("newTab", &HallRoomListMono::newTab)
      .Field("oldTab", &HallRoomListMono::oldTab)
      .Field("newTabText", &HallRoomListMono::newTabText)
      .Field("oldTabText", &HallRoomListMono::oldTabText)
      .Value("tabOnColor", ColorOf(&HallRoomListMono::tabOnColor))
      .Value("tabOffColor", ColorOf(&HallRoomListMono::tabOffColor))
      .Value("tabOnText", ColorOf(&HallRoomListMono::tabOnText))
      .Value("tabOffText", ColorOf(&HallRoomListMono::tabOffText));
  registry.Register<RoomContent>("RoomContent")
      .Field("roomId", &RoomContent::roomId)
      .Field("mvpTitlePhoto", &RoomContent::mvpTitlePhoto)
      .Field("mvpName", &RoomContent::mvpName)
      .Field("mvpBest", &RoomContent::mvpBest)
      .Field("remindBallSlider", &RoomContent::remindBallSlider)
      .Field("remindBall", &RoomContent::remindBall)
      .Field("roomState", &RoomContent::roomState)
      .Field("roomStateBadge", &RoomContent::roomStateBadge)
      .Field("intoRoom", &RoomContent::intoRoom)
      .Field("noMvpText", &RoomContent::noMvpText)
      .Field("noMvpPhoto", &RoomContent::noMvpPhoto)
      .Value("openColor", ColorOf(&RoomContent::openColor))
      .Value("ownColor", ColorOf(&RoomContent::ownColor))
      .Value("busyColor", ColorOf(&RoomContent::busyColor))
      .Value("overColor", ColorOf(&RoomContent::overColor));
  registry.Register<ScrollViewEventHandle>("ScrollViewEventHandle")
      .Field("scrollRect", &ScrollViewEventHandle::_scrollRect)
      .Field("maxValue", &ScrollViewEventHandle::maxValue)
      .Field("minValue", &ScrollViewEventHandle::minValue)
      .Field("content", &ScrollViewEventHandle::content);

  // The second room panel.
  registry.Register<MainInterfaceManager>("MainInterfaceManager")
      .Field("roomItemTemplate", &MainInterfaceManager::roomItemTemplate);
}
