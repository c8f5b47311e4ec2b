/*
 * Ties the string names used by UI templates to C++ component types and their members. Each
 * Register call names a type, and the calls chained to it name what a template may set: Field
 * binds a key straight to a member, while Value passes the raw JSON to a small function that
 * converts it first. The keys are separate from the member names and sometimes differ from them. A
 * last block enters nine of the same views in the binding framework's Reflection registry as well.
 * No component is created here; the function only fills the two registries.
 */
#include "match/MatchComponents.h"

#include "engine/core/Template.h"
#include "engine/ui/Animation.h"
#include "engine/ui/UiComponents.h"
#include "framework/bind/Reflection.h"
#include "match/BallView.h"
#include "match/ClampScrollView.h"
#include "match/CuePowerCallBack.h"
#include "match/FoulContentView.h"
#include "match/GameMainUIView.h"
#include "match/GameMainUIViewNew.h"
#include "match/LoadMatchUIView.h"
#include "match/LoadingMatchView.h"
#include "match/SelectEightGameType.h"
#include "match/SettlementView.h"
#include "match/MainUIBottomMono.h"
#include "match/PZLSettlementUIView.h"
#include "match/PlayerInfoContentMatch.h"
#include "match/SliderChangeValue.h"
#include "match/SpinPanelSwitch.h"
#include "match/SuspendUI.h"
#include "match/SetSelfInfoContent.h"
#include "match/TopBallItemView.h"
#include "match/TopPelletManagement.h"
#include "match/TurnBanner.h"
#include "match/FineAimWheel.h"
#include "match/GameOverCard.h"
#include "match/TablePause.h"
#include "match/TurnFastForward.h"
#include "match/InstantReplay.h"
#include "match/VisitWatch.h"
#include "match/VisitGoalView.h"
#include "screens/help/HowToPlayView.h"
#include "match/WhiteHitPointUIHandleMono.h"

// Taking a member pointer needs the complete class, which is why the header of every registered
// type is included above. Call this before building a template that uses one of these names.
void RegisterMatchComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  // A type without chained fields can still be named in a template, but takes no values from it
  // through this registration.
  registry.Register<ClampScrollView>("ClampScrollView");
  // The compiler checks the member pointer but not the string: renaming the member fails to build
  // until this line follows, whereas changing the key builds and leaves templates with the old key
  // unmatched.
  registry.Register<CuePowerCallBack>("CuePowerCallBack")
      .Field("displayAnimName", &CuePowerCallBack::displayAnimName)
      .Field("disableAnimName", &CuePowerCallBack::disableAnimName);
  registry.Register<WhiteHitPointUIHandleMono>("WhiteHitPointUIHandleMono");
  registry.Register<SliderChangeValue>("SliderChangeValue").Field("nums", &SliderChangeValue::nums);
  // The keys differ from the members here: userPanel sets _userPanel and aiPanel sets _AiPanel.
  // Templates must use the quoted form.
  registry.Register<TopPelletManagement>("TopPelletManagement")
      .Field("userPanel", &TopPelletManagement::_userPanel)
      .Field("aiPanel", &TopPelletManagement::_AiPanel);
  registry.Register<SpinPanelSwitch>("SpinPanelSwitch")
      .Field("openButton", &SpinPanelSwitch::openButton)
      .Field("closeButton", &SpinPanelSwitch::closeButton)
      .Field("panel", &SpinPanelSwitch::panel)
      .Field("control", &SpinPanelSwitch::control)
      .Field("indicator", &SpinPanelSwitch::indicator)
      .Field("indicatorRadius", &SpinPanelSwitch::indicatorRadius);
  registry.Register<TopBallItemView>("TopBallItemView").Field("image", &TopBallItemView::image);
  // Keys belong to the component they are chained to, so username can be used here and again on
  // PlayerInfoContentMatch without a clash.
  registry.Register<SetSelfInfoContent>("SetSelfInfoContent")
      .Field("averate", &SetSelfInfoContent::averate)
      .Field("username", &SetSelfInfoContent::username)
      .Field("userLevel", &SetSelfInfoContent::userLevel);
  // The members are named through BallView, the base that holds them, yet the registration is for
  // LeftUserPanel, the name a template uses.
  registry.Register<LeftUserPanel>("LeftUserPanel")
      .Field("imgBalls", &BallView::imgBalls)
      .Field("bg", &BallView::bg)
      .Field("turnMark", &BallView::turnMark);
  // The same three BallView members as for LeftUserPanel. The lists are separate, so a new shared
  // field has to be added to both.
  registry.Register<RightAIPanel>("RightAIPanel")
      .Field("imgBalls", &BallView::imgBalls)
      .Field("bg", &BallView::bg)
      .Field("turnMark", &BallView::turnMark);

  // The in-game views.
  registry.Register<GameMainUIViewNew>("GameMainUIViewNew");
  // Registered beside GameMainUIViewNew, not in place of it: the two are distinct types with
  // distinct names, and only this one takes a pauseButton.
  registry.Register<GameMainUIView>("GameMainUIView").Field("pauseButton", &GameMainUIView::pauseButton);
  auto suspend = registry.Register<SuspendUI>("SuspendUI");
  // InTime and OutTime are inherited from FadeInOutUIView, so they are named through that class;
  // the other members are SuspendUI's own.
  suspend.Field("panelBody", &SuspendUI::panelBody)
      .Field("ExitBtn", &SuspendUI::ExitBtn)
      .Field("closeBtn", &SuspendUI::closeBtn)
      .Field("continueBtn", &SuspendUI::continueBtn)
      .Field("settingBtn", &SuspendUI::settingBtn)
      .Field("InTime", &FadeInOutUIView::InTime)
      .Field("OutTime", &FadeInOutUIView::OutTime);
  // goodColor goes through Value because its JSON form has to be turned into a colour by
  // ParseColor; the other keys are bound directly.
  registry.Register<FoulContentView>("FoulContentView")
      .Field("content", &FoulContentView::content)
      .Field("DisplayAni", &FoulContentView::DisplayAni)
      .Field("DisableAni", &FoulContentView::DisableAni)
      .Field("HitErrorContent", &FoulContentView::HitErrorContent)
      .Field("WhiteEnterContent", &FoulContentView::WhiteEnterContent)
      .Field("HitBoardContent", &FoulContentView::HitBoardContent)
      .Value("goodColor", [](FoulContentView& v, const nlohmann::json& c) { v.goodColor = Engine::UiJson::ParseColor(c); });
  // These four keys supply the looks that MainUIBottomMono::Show chooses between. Until a colour
  // setter runs, the header's initial tints stand: 1.0 in all four channels when a prop is held,
  // and 0.55, 0.58, 0.62 with alpha 1.0 when none is. The image and text references are not
  // offered as keys because Awake finds those children by path, so their names in the template
  // matter instead.
  registry.Register<MainUIBottomMono>("MainUIBottomMono")
      .Field("hasProp", &MainUIBottomMono::hasProp)
      .Field("notProp", &MainUIBottomMono::notProp)
      .Value("hasPropColor", [](MainUIBottomMono& m, const nlohmann::json& v) { m.hasPropColor = Engine::UiJson::ParseColor(v); })
      .Value("notPropColor", [](MainUIBottomMono& m, const nlohmann::json& v) { m.notPropColor = Engine::UiJson::ParseColor(v); });
  registry.Register<TurnBanner>("TurnBanner")
      .Field("banner", &TurnBanner::banner)
      .Field("bannerText", &TurnBanner::bannerText)
      .Field("showClip", &TurnBanner::showClip)
      .Field("ballInHandHint", &TurnBanner::ballInHandHint)
      .Field("yourTurnText", &TurnBanner::yourTurnText)
      .Field("otherTurnText", &TurnBanner::otherTurnText)
      .Field("placesY", &TurnBanner::placesY);
  RegisterHowToPlayComponents();  // the pause menu opens the card
  registry.Register<TablePause>("TablePause").Field("holdingViews", &TablePause::holdingViews);
  registry.Register<TurnFastForward>("TurnFastForward")
      .Field("speed", &TurnFastForward::speed)
      .Field("waitSpeed", &TurnFastForward::waitSpeed)
      .Field("note", &TurnFastForward::note)
      .Field("noteText", &TurnFastForward::noteText);
  registry.Register<InstantReplay>("InstantReplay")
      .Field("replayButton", &InstantReplay::replayButton)
      .Field("bar", &InstantReplay::bar)
      .Field("barText", &InstantReplay::barText)
      .Field("normalButton", &InstantReplay::normalButton)
      .Field("halfButton", &InstantReplay::halfButton)
      .Field("quarterButton", &InstantReplay::quarterButton)
      .Field("doneButton", &InstantReplay::doneButton)
      .Field("holdSeconds", &InstantReplay::holdSeconds);
  registry.Register<VisitWatch>("VisitWatch")
      .Field("titleText", &VisitWatch::titleText)
      .Field("shotText", &VisitWatch::shotText)
      .Field("fastButton", &VisitWatch::fastButton)
      .Field("fastText", &VisitWatch::fastText)
      .Field("skipButton", &VisitWatch::skipButton)
      .Field("endedMark", &VisitWatch::endedMark)
      .Field("fastSpeed", &VisitWatch::fastSpeed)
      .Field("endSeconds", &VisitWatch::endSeconds);
  registry.Register<GameOverCard>("GameOverCard")
      .Field("card", &GameOverCard::card)
      .Field("winnerText", &GameOverCard::winnerText)
      .Field("playAgainButton", &GameOverCard::playAgainButton)
      .Field("quitButton", &GameOverCard::quitButton);
  registry.Register<FineAimWheel>("FineAimWheel")
      .Field("degreesPerPixel", &FineAimWheel::degreesPerPixel)
      .Field("coarseDegrees", &FineAimWheel::coarseDegrees)
      .Field("ridges", &FineAimWheel::ridges)
      .Field("ridgeSpacing", &FineAimWheel::ridgeSpacing)
      .Field("label", &FineAimWheel::label);
  registry.Register<VisitGoalView>("VisitGoalView")
      .Field("thisLabel", &VisitGoalView::thisLabel)
      .Field("thisCount", &VisitGoalView::thisCount)
      .Field("bestLabel", &VisitGoalView::bestLabel)
      .Field("bestCount", &VisitGoalView::bestCount);
  // The views before and after a visit.
  registry.Register<PlayerInfoContentMatch>("PlayerInfoContentMatch")
      .Field("username", &PlayerInfoContentMatch::username)
      .Field("headImage", &PlayerInfoContentMatch::headImage)
      .Field("level", &PlayerInfoContentMatch::level)
      .Field("caption", &PlayerInfoContentMatch::caption);
  // The leading underscores are part of these keys, unlike in TopPelletManagement or
  // LoadingMatchView, where the key drops them. scurve is given as a string that ParseEase turns
  // into the easing; get<std::string>() throws if the JSON value is not a string.
  registry.Register<LoadMatchUIView>("LoadMatchUIView")
      .Field("_usersAni", &LoadMatchUIView::_usersAni)
      .Field("_vsTransform", &LoadMatchUIView::_vsTransform)
      .Field("vsEmpty", &LoadMatchUIView::vsEmpty)
      .Field("_alpha", &LoadMatchUIView::_alpha)
      .Field("_arrowLeft", &LoadMatchUIView::_arrowLeft)
      .Field("_arrowRight", &LoadMatchUIView::_arrowRight)
      .Field("_topLight", &LoadMatchUIView::_topLight)
      .Field("_buttomLight", &LoadMatchUIView::_buttomLight)
      .Field("leftuser", &LoadMatchUIView::leftuser)
      .Field("rightUser", &LoadMatchUIView::rightUser)
      .Field("roomTitle", &LoadMatchUIView::roomTitle)
      .Field("subtitle", &LoadMatchUIView::subtitle)
      .Field("watchButton", &LoadMatchUIView::watchButton)
      .Value("scurve", [](LoadMatchUIView& v, const nlohmann::json& j) { v.scurve = Engine::UiJson::ParseEase(j.get<std::string>()); });
  registry.Register<PZLSettlementUIView>("PZLSettlementUIView").Field("asideOffset", &PZLSettlementUIView::asideOffset);
  // The quick match: its frame, the card carousel, the matching screen and the result.
  registry.Register<ChoiseModel>("ChoiseModel")
      .Field("backBtn", &ChoiseModel::backBtn)
      .Field("coinText", &ChoiseModel::coinText)
      .Field("title", &ChoiseModel::title);
  registry.Register<EnhanceItem>("EnhanceItem")
      .Field("LockObj", &EnhanceItem::LockObj)
      .Field("scaleValue", &EnhanceItem::scaleValue)
      .Field("button", &EnhanceItem::button)
      .Field("stakeText", &EnhanceItem::stakeText)
      .Field("levelText", &EnhanceItem::levelText)
      .Field("winText", &EnhanceItem::winText)
      .Field("lockText", &EnhanceItem::lockText)
      .Field("playText", &EnhanceItem::playText);
  // Only scrollRect differs from its member, _scrollRect; the other keys match theirs letter for
  // letter.
  registry.Register<SelectEightGameType>("SelectEightGameType")
      .Field("scrollRect", &SelectEightGameType::_scrollRect)
      .Field("itemParent", &SelectEightGameType::itemParent)
      .Field("itemTemplate", &SelectEightGameType::itemTemplate)
      .Field("emptyState", &SelectEightGameType::emptyState)
      .Field("panel", &SelectEightGameType::panel);
  // The curve is read through the JSON library's conversion to Engine::AnimationCurve, so its
  // format is set by that conversion and not here. The key has no underscore, though the member
  // does.
  registry.Register<CoinsAniView>("CoinsAniView")
      .Field("coins", &CoinsAniView::coins)
      .Field("target", &CoinsAniView::target)
      .Value("animationCurve", [](CoinsAniView& c, const nlohmann::json& j) { c._animationCurve = j.get<Engine::AnimationCurve>(); });
  // The two coin and two coin animation keys drop the underscore of their members; the names,
  // levels, photos and remaining keys are the same as theirs.
  registry.Register<LoadingMatchView>("LoadingMatchView")
      .Field("user1Coin", &LoadingMatchView::_user1Coin)
      .Field("user2Coin", &LoadingMatchView::_user2Coin)
      .Field("user1CoinAni", &LoadingMatchView::_user1CoinAni)
      .Field("user2CoinsAni", &LoadingMatchView::_user2CoinsAni)
      .Field("user1Name", &LoadingMatchView::user1Name)
      .Field("user2Name", &LoadingMatchView::user2Name)
      .Field("user1Level", &LoadingMatchView::user1Level)
      .Field("user2Level", &LoadingMatchView::user2Level)
      .Field("user1Photo", &LoadingMatchView::user1Photo)
      .Field("user2Photo", &LoadingMatchView::user2Photo)
      .Field("status", &LoadingMatchView::status)
      .Field("potText", &LoadingMatchView::potText);
  // One list serves both result panels, so their keys cannot drift apart. The parameter is auto
  // because the registrations are made for two different types, and the members are named through
  // UserPanelView, which both panels share.
  const auto panelFields = [](auto registration) {
    using Panel = UserPanelView;
    // Win_bg and Lose_bg are parsed as colours by setters that take the shared base, so the same
    // two functions work for either panel.
    registration.Field("goalBallText", &Panel::goalBallText)
        .Field("attackOtherBallText", &Panel::attackOtherBallText)
        .Field("winGameObject", &Panel::winGameObject)
        .Field("board", &Panel::board)
        .Field("getCoin", &Panel::getCoin)
        .Field("nameText", &Panel::nameText)
        .Field("resultText", &Panel::resultText)
        .Value("Win_bg", [](Panel& p, const nlohmann::json& v) { p.Win_bg = Engine::UiJson::ParseColor(v); })
        .Value("Lose_bg", [](Panel& p, const nlohmann::json& v) { p.Lose_bg = Engine::UiJson::ParseColor(v); });
  };
  // Each side has its own type and template name although the fields are the same. A key added to
  // panelFields reaches both, while one meant for a single side has to be chained here.
  panelFields(registry.Register<User1PanelView>("User1PanelView"));
  panelFields(registry.Register<User2PanelView>("User2PanelView"));
  // The two panel keys leave out the underscore: user1PanelView sets _user1PanelView, and
  // user2PanelView sets _user2PanelView.
  registry.Register<SettlementView>("SettlementView")
      .Field("user1PanelView", &SettlementView::_user1PanelView)
      .Field("user2PanelView", &SettlementView::_user2PanelView)
      .Field("coinsAni", &SettlementView::coinsAni)
      .Field("user1Pos", &SettlementView::user1Pos)
      .Field("user2Pos", &SettlementView::user2Pos)
      .Field("rematchBtn", &SettlementView::rematchBtn)
      .Field("backBtn", &SettlementView::backBtn)
      .Field("title", &SettlementView::title)
      .Field("walletText", &SettlementView::walletText);

  // This registry is separate from the one above and goes by type, without a string name.
  // MatchManager enters itself in the same way but chains Inject calls for the members Binder
  // fills; no such members are named here. Each of the nine types below also has a template
  // registration above, and neither entry replaces the other. Views such as FoulContentView and
  // TurnBanner are entered only in the template registry by this function.
  Vorel::Bind::Reflection::Register<ChoiseModel>();
  Vorel::Bind::Reflection::Register<SelectEightGameType>();
  Vorel::Bind::Reflection::Register<LoadingMatchView>();
  Vorel::Bind::Reflection::Register<SettlementView>();
  Vorel::Bind::Reflection::Register<LoadMatchUIView>();
  Vorel::Bind::Reflection::Register<PZLSettlementUIView>();
  Vorel::Bind::Reflection::Register<GameMainUIViewNew>();
  Vorel::Bind::Reflection::Register<GameMainUIView>();
  Vorel::Bind::Reflection::Register<SuspendUI>();
}
