/*
 * Ties the C++ component classes of the front-end screens to the names and keys their templates
 * use. Register() gives a class its template name, Field() links a key to a member pointer, and
 * Value() hands the raw JSON to a setter, which here is always one made by ColorOf(). The keys are
 * plain strings, independent of the member names: renaming a member leaves templates alone, while
 * changing a key or a registered name means changing the templates that use it. After the
 * component list, seven view classes are also entered in a second registry,
 * Vorel::Bind::Reflection, which is given nothing but the type.
 */
#include "screens/ScreenComponents.h"

#include "engine/core/Template.h"
#include "engine/ui/UiComponents.h"
#include "framework/bind/Reflection.h"
#include "screens/awards/AwardUIView.h"
#include "screens/hall/HallBottomMono.h"
#include "screens/hall/HallRoomListMono.h"
#include "screens/hall/HallTopMono.h"
#include "screens/hall/HallUIView.h"
#include "screens/hall/MainInterfaceManager.h"
#include "screens/hall/QuickMatchButton.h"
#include "screens/hall/RoomContent.h"
#include "screens/hall/ScrollViewEventHandle.h"
#include "screens/help/HowToPlayView.h"
#include "screens/login/LoginViewUI.h"
#include "screens/missions/DailyUIView.h"
#include "screens/profile/SelfInfoDataViewUI.h"
#include "screens/settings/SettingLocalViewUI.h"
#include "screens/ranking/RankingUIView.h"
#include "screens/settings/SettingSwitches.h"
#include "screens/settings/SettingViewUI.h"
#include "screens/shop/ShopUIView.h"

#include <functional>

namespace {

/// A template value that is a colour, for member `member`.
template <class C>
std::function<void(C&, const nlohmann::json&)> ColorOf(glm::vec4 C::*member) {
  // Captures the member pointer by value, so the setter holds no reference to this call and can be
  // stored by the registry. It names a member, not an object: the component to write to arrives as
  // `c` each time the setter runs.
  return [member](C& c, const nlohmann::json& v) { c.*member = Engine::UiJson::ParseColor(v); };
}

}  // namespace

void RegisterScreenComponents() {
  // Bound by reference, so that the registrations below land in the shared instance and not in a
  // local copy.
  auto& registry = Engine::ComponentRegistry::Instance();
  // InTime and OutTime are declared in FadeInOutUIView, and a pointer to a base member also works
  // on a derived class. Each view whose template may set the fade times lists the two keys itself.
  registry.Register<LoginViewUI>("LoginViewUI")
      .Field("userName", &LoginViewUI::_userName)
      .Field("touristBtn", &LoginViewUI::_touristBtn)
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);

  // Called from here so that one call to RegisterScreenComponents() covers these components too.
  RegisterHowToPlayComponents();

  // The hall.
  registry.Register<HallUIView>("HallUIView")
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
  registry.Register<HallTopMono>("HallTopMono");
  registry.Register<HallBottomMono>("HallBottomMono");
  registry.Register<QuickMatchButton>("QuickMatchButton");
  // Most keys equal the member name, but "content" fills `_content`. The endings can mislead as
  // well: newTabText and oldTabText are plain fields, while tabOnText and tabOffText are colours
  // and so go through ColorOf().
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
  // The four colours are set per template through ColorOf(). Keys belong to the class they are
  // registered on, so "ownColor" here and "ownColor" on RankingItem fill two unrelated members.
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

  // The shop.
  registry.Register<ShopUIView>("ShopUIView")
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
  registry.Register<ShopTopMono>("ShopTopMono");
  // Besides its name, this part takes a single key from its template.
  registry.Register<ShopMiddleMono>("ShopMiddleMono").Field("goodsTemplate", &ShopMiddleMono::goodsTemplate);
  registry.Register<ProductContent>("ProductContent");
  registry.Register<ShowSelfCoinAndCash>("ShowSelfCoinAndCash")
      .Field("coins", &ShowSelfCoinAndCash::coins)
      .Field("cashs", &ShowSelfCoinAndCash::cashs);

  // The daily missions and the awards.
  registry.Register<DailyUIView>("DailyUIView")
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
  registry.Register<DailyTopMono>("DailyTopMono");
  registry.Register<DailyMiddleMono>("DailyMiddleMono").Field("cardTemplate", &DailyMiddleMono::cardTemplate);
  // collectText and playText are colours in spite of their names; a template must give them a
  // colour value, not a caption.
  registry.Register<DailyButtomMono>("DailyButtomMono")
      .Field("awardItem", &DailyButtomMono::awardItem)
      .Value("collectColor", ColorOf(&DailyButtomMono::collectColor))
      .Value("playColor", ColorOf(&DailyButtomMono::playColor))
      .Value("collectText", ColorOf(&DailyButtomMono::collectText))
      .Value("playText", ColorOf(&DailyButtomMono::playText));
  registry.Register<TaskItemContent>("TaskItemContent");
  // RewardItems::Show() instantiates an item template and then asks the new object for this
  // component by type. The template can supply it only under the name registered here. Its icon
  // and labels have no keys; Find() looks them up by child path.
  registry.Register<PropItemContent>("PropItemContent");
  // Registered without keys, fade times included. StartUp() collects the three parts from the
  // view's children by type, so the template has to contain AwardTopMono, AwardMiddleMono and
  // AwardbuttomMono under the names registered below.
  registry.Register<AwardUIView>("AwardUIView");
  registry.Register<AwardTopMono>("AwardTopMono");
  // itemTemplate is what RewardItems::Show() instantiates for a reward, so it must name a template
  // that carries a PropItemContent. With any other, the list stays empty.
  registry.Register<AwardMiddleMono>("AwardMiddleMono").Field("itemTemplate", &AwardMiddleMono::itemTemplate);
  registry.Register<AwardbuttomMono>("AwardbuttomMono");

  // The ranking.
  registry.Register<RankingUIView>("RankingUIView");
  // All eight keys are colours, badgeText and podiumText included.
  registry.Register<RankingItem>("RankingItem")
      .Value("rowColor", ColorOf(&RankingItem::rowColor))
      .Value("ownColor", ColorOf(&RankingItem::ownColor))
      .Value("goldColor", ColorOf(&RankingItem::goldColor))
      .Value("silverColor", ColorOf(&RankingItem::silverColor))
      .Value("bronzeColor", ColorOf(&RankingItem::bronzeColor))
      .Value("badgeColor", ColorOf(&RankingItem::badgeColor))
      .Value("badgeText", ColorOf(&RankingItem::badgeText))
      .Value("podiumText", ColorOf(&RankingItem::podiumText));

  // The profile.
  registry.Register<SelfInfoDataViewUI>("SelfInfoDataViewUI")
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
  registry.Register<SelfTopMono>("SelfTopMono");
  registry.Register<SelfMiddleMono>("SelfMiddleMono");
  // scaleValue is registered here and again on SelfInfoDataItem. They are separate members, so
  // setting one in a template leaves the other as it was.
  registry.Register<SelfButtomMono>("SelfButtomMono")
      .Field("itemTemplate", &SelfButtomMono::itemTemplate)
      .Field("scaleValue", &SelfButtomMono::scaleValue);
  registry.Register<SelfInfoDataItem>("SelfInfoDataItem").Field("scaleValue", &SelfInfoDataItem::scaleValue);
  registry.Register<SimpleInfoView>("SimpleInfoView")
      .Field("userName", &SimpleInfoView::_userName)
      .Field("level", &SimpleInfoView::_level);
  // SelfInfoChangeView inherits `_userName` and `_level` from SimpleInfoView. Both are listed
  // again so that its templates accept the same two keys as those of SimpleInfoView; a key added
  // there for a shared member needs adding here too.
  registry.Register<SelfInfoChangeView>("SelfInfoChangeView")
      .Field("userName", &SimpleInfoView::_userName)
      .Field("level", &SimpleInfoView::_level)
      .Field("expSlider", &SelfInfoChangeView::_expSlider)
      .Field("lerpText", &SelfInfoChangeView::_lerpText)
      .Field("showTime", &SelfInfoChangeView::_showTime);

  // The settings.
  registry.Register<SettingViewUI>("SettingViewUI")
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime)
      .Field("panelBody", &SettingViewUI::panelBody)
      .Field("music", &SettingViewUI::_music)
      .Field("sound", &SettingViewUI::_sound)
      .Field("sensitity", &SettingViewUI::_sensitity)
      .Field("shadow", &SettingViewUI::_Shadow)
      .Field("english", &SettingViewUI::_english)
      .Field("chinese", &SettingViewUI::_chinese)
      .Field("closeBtn", &SettingViewUI::closeBtn)
      .Field("doneBtn", &SettingViewUI::doneBtn);
  registry.Register<SettingLocalViewUI>("SettingLocalViewUI")
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
  registry.Register<ToggleView>("ToggleView")
      .Field("onPanel", &ToggleView::onPanel)
      .Field("offPanel", &ToggleView::offPanel);

  // A view registered above does not get into this second list by itself; each one needs its own
  // line. LoginViewUI and HallUIView are registered as components only.
  Vorel::Bind::Reflection::Register<ShopUIView>();
  Vorel::Bind::Reflection::Register<DailyUIView>();
  Vorel::Bind::Reflection::Register<AwardUIView>();
  Vorel::Bind::Reflection::Register<RankingUIView>();
  Vorel::Bind::Reflection::Register<SelfInfoDataViewUI>();
  Vorel::Bind::Reflection::Register<SettingViewUI>();
  Vorel::Bind::Reflection::Register<SettingLocalViewUI>();
}
