/*
 * Fills the hall's top bar with the player's name, picture, level, experience and money, and opens
 * the profile, shop and settings views from its buttons. Awake looks up the controls, and OnEnable
 * then reads the current player data into them. The setters can be called again at any time after
 * that, since each one skips a control that was not found.
 */
#include "screens/hall/HallTopMono.h"

#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "framework/util/AppUtil.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "screens/common/ScreenParts.h"
#include "screens/hall/HallFormat.h"
#include "screens/profile/SelfInfoDataViewUI.h"
#include "screens/settings/SettingLocalViewUI.h"
#include "screens/shop/ShopUIView.h"

#include <fmt/format.h>

using ScreenParts::At;

void HallTopMono::Awake() {
  Engine::Transform* info = GetTransform().Find("SelfInformation");
  // Without this panel Awake stops here, so the settings button is not wired either, although it
  // lies outside the panel.
  if (!info) {
    Engine::Log().error("HallTopMono: no 'SelfInformation' under {}", Name());
    return;
  }
  userInfoBtn = At<Engine::Button>(info, "infoView");
  userName = At<Engine::Text>(info, "infoView/username");
  userPhoto = At<Engine::Image>(info, "infoView/HeadBoard/mask/titlePhoto");
  userExp = At<Engine::Slider>(info, "infoView/ExpSlider");
  Engine::Transform* slider = info->Find("infoView/ExpSlider");
  // `slider` may be null here; At takes a null root and answers null, so both labels are then just
  // left unset.
  userExpText = At<Engine::Text>(slider, "Lerftext");
  userLevel = At<Engine::Text>(slider, "satrExp/Level");
  shopBtn = At<Engine::Button>(info, "moneyPanel/Coin");
  // The coin label is a child of the shop button, so it is searched from there and stays unset
  // without the button.
  coin = At<Engine::Text>(shopBtn ? &shopBtn->GetTransform() : nullptr, "coinText");
  cash = At<Engine::Text>(info, "moneyPanel/Cash/cashText");
  settingBtn = At<Engine::Button>(&GetTransform(), "Setting");
  if (auto* button = userInfoBtn.Get()) {
    button->onClick.AddListener(
        [] { UIManager::GetInstance()->Display<SelfInfoDataViewUI>(std::make_shared<SelfInfoDataContent>()); });
  }
  if (auto* button = shopBtn.Get()) {
    button->onClick.AddListener([] { UIManager::GetInstance()->Display<ShopUIView>(std::make_shared<ShopContent>()); });
  }
  if (auto* button = settingBtn.Get()) {
    if (Engine::Text* text = At<Engine::Text>(&button->GetTransform(), "Text")) Vorel::Strings::Show(text, "hall.settings");
    button->onClick.AddListener(
        [] { UIManager::GetInstance()->Display<SettingLocalViewUI>(std::make_shared<SettingLocalContent>()); });
  }
}

void HallTopMono::OnEnable() {
  SetPlayerData2UI(*GameDataManager::GetPlayerData());
  // SetPlayerData2UI writes the cash but not the coins, so they need their own call.
  SetCoin(GameDataManager::GetPlayerCoin());
}

void HallTopMono::SetPlayerData2UI(const PlayerDataModel& model) {
  if (Engine::Text* text = userName.Get()) text->text = model.name;
  // A newer picture replaces one still on its way, so a slow old one never lands last.
  if (loading_) Engine::StopRoutine(*loading_);
  // Cleared even when no new load follows, so that the next call does not stop the same routine
  // again.
  loading_.reset();
  // With an empty address no load starts, and the image keeps what it shows.
  if (userPhoto && !model.titlePhoto.empty()) loading_ = Engine::StartRoutine(AppUtil::LoadSpriteToUrl(model.titlePhoto, userPhoto));
  // A level without an entry counts as needing 0, which shows a full bar and avoids a division by
  // zero; 30 of 120 points fill a quarter.
  const int32_t need = GameModelManager::GetExpByLevel(model.level).value_or(0);
  if (Engine::Slider* slider = userExp.Get()) {
    slider->SetValue(need > 0 ? static_cast<float>(model.exp) / static_cast<float>(need) : 1.0f);
  }
  if (Engine::Text* text = userExpText.Get()) text->text = fmt::format("{}/{}", model.exp, need);
  if (Engine::Text* text = userLevel.Get()) text->text = std::to_string(model.level);
  SetCash(model.cash);
}

void HallTopMono::SetCoin(int32_t count) {
  // 12500 reads "12,500", and 0 leaves the label empty.
  if (Engine::Text* text = coin.Get()) text->text = HallFormat::Count(count);
}

void HallTopMono::SetCash(int32_t count) {
  // Cash has no empty form: a pill with nothing in it reads as broken.
  if (Engine::Text* text = cash.Get()) text->text = count == 0 ? "0" : HallFormat::Count(count);
}
