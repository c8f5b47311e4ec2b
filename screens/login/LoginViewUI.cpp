#include "screens/login/LoginViewUI.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Utf8.h"
#include "framework/bind/Binder.h"
#include "framework/bind/Reflection.h"
#include "framework/events/EventDistribute.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "screens/hall/OverlayRequest.h"
#include "wire/SendLoginMsgModel.h"

void LoginViewUI::StartUp() {
  FadeInOutUIView::StartUp();
  Vorel::Bind::Reflection::Register<LoginViewUI>().Inject("_serverOperation", &LoginViewUI::_serverOperation);
  Vorel::Bind::Binder::InjectObj(this);
  if (!_userName) _userName = GetGameObject()->GetComponentInChildren<Engine::InputField>(true);
  if (!_touristBtn) {
    if (Engine::Transform* login = GetTransform().Find("login")) {
      _touristBtn = login->GetGameObject().GetComponent<Engine::Button>();
    }
  }
  if (auto* button = _touristBtn.Get()) {
    button->onClick.AddListener([this] { OnTouristLogin(); });
  } else {
    Engine::Log().error("LoginViewUI: no button at 'login'");
  }
}

void LoginViewUI::OnTouristLogin() {
  const std::string name = _userName ? _userName->GetText() : std::string();
  if (name.empty()) {
    ShowTips("Can not empty!");
    return;
  }
  const size_t firstLength = Engine::Utf8::CharLength(name, 0);
  if (firstLength == name.size()) {
    ShowTips("Can not less two words!");
    return;
  }
  if (!_serverOperation) {
    Engine::Log().error("login: no server operation is bound");
    return;
  }
  auto request = std::make_shared<SendLoginMsgModel>(3, "", name.substr(0, firstLength), name.substr(firstLength), ",", "");
  // Behind the waiting overlay: a server that does not answer ends in a notice, and the login
  // stays open to try again.
  OverlayRequest::Send(
      *_serverOperation, EProtocol::CreatePlayer, {request},
      // A weak handle: a server that keeps its completions must not keep itself alive through them.
      [name, weak = std::weak_ptr<IServerOperation>(_serverOperation)](const std::any& answer) {
        if (auto server = weak.lock()) OnLoggedIn(*server, name, answer);
      });
}

void LoginViewUI::OnLoggedIn(IServerOperation& server, const std::string& name, const std::any& answer) {
  auto player = GameDataManager::GetPlayerData();
  const auto* id = std::any_cast<int32_t>(&answer);
  player->id = id ? *id : -1;
  player->name = name;
  Engine::Log().info("logged in: player id {}", player->id);
  GameDataManager::SavePlayerData();
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_SELF_GAME_DATA);
  server.Send(EProtocol::SavePlayer, nullptr, {player});
  UIManager::GetInstance()->Disable<LoginViewUI>();
}

void LoginViewUI::ShowTips(const std::string& message) {
  UIManager::GetInstance()->Display<PopUpsOK>(
      std::make_shared<PopUpsOKContent>("Tips", message, [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
}
