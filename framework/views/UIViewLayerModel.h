#pragma once

/// Drawing layers of the views. A view's canvas sorting order is its layer, so a higher layer is
/// drawn above a lower one (a pop-up always lies over a screen, the waiting blocker over all).
enum class UIViewLayerModel {
  BgUI = 0,
  GameMainUI = 1,
  GameMainUINew = 2,
  ChoiseModelUI = 3,
  GameTypeUI = 4,
  MeauOrderUI = 5,
  LoadMatchUI = 6,
  Settlement = 7,
  SuspendUI = 8,
  TaskUI = 9,
  SelfInfomationUI = 10,
  SettingUI = 11,
  HomePageUI = 12,
  LoginUI = 13,
  DailyMessionUI = 14,
  ShopUI = 15,
  PoPUpsOk = 16,
  AwardUI = 17,
  WaitingToLoad = 18,
};
