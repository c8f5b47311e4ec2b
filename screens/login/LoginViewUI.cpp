/*
 * Takes a typed name, checks it, and sends a request to create the player while the button is
 * blocked. The answer is handled in the static OnLoggedIn, which fills the player data, saves it
 * locally, announces the change, uploads the record and closes the screen. SetWaiting is the one
 * place that switches the button between its two looks, and a timer calls it when no answer comes,
 * so the player can try again.
 */
#include "screens/login/LoginViewUI.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Text.h"
#include "framework/bind/Binder.h"
#include "framework/bind/Reflection.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "framework/util/Tools.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "screens/hall/OverlayRequest.h"
#include "wire/SendLoginMsgModel.h"

void LoginViewUI::StartUp() {
  FadeInOutUIView::StartUp();
  // The field has to be registered before InjectObj, which fills `_serverOperation` from this
  // registration.
  Vorel::Bind::Reflection::Register<LoginViewUI>().Inject("_serverOperation", &LoginViewUI::_serverOperation);
  Vorel::Bind::Binder::InjectObj(this);
  // References already set are kept; the search is only for a view that came without them.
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
    ShowTips("login.empty");  // "Can not empty!"
    return;
  }
  // Counted in bytes of the first UTF-8 character, so a name cannot be cut inside one. "李" is 3
  // bytes with a first length of 3 and is refused as too short; "李明" is 6 bytes and is sent as "李"
  // and "明"; "Al" becomes "A" and "l".
  const size_t firstLength = Engine::Utf8::CharLength(name, 0);
  if (firstLength == name.size()) {
    ShowTips("login.short");  // "Can not less two words!"
    return;
  }
  if (!_serverOperation) {
    Engine::Log().error("login: no server operation is bound");
    return;
  }
  SetWaiting(true);
  auto request = std::make_shared<SendLoginMsgModel>(3, "", name.substr(0, firstLength), name.substr(firstLength), ",", "");
  // Behind the waiting overlay: a server that does not answer ends in a notice, and the login
  // stays open to try again.
  OverlayRequest::Send(
      *_serverOperation, EProtocol::CreatePlayer, {request},
      // A weak handle: a server that keeps its completions must not keep itself alive through them.
      [name, weak = std::weak_ptr<IServerOperation>(_serverOperation)](const std::any& answer) {
        if (auto server = weak.lock()) OnLoggedIn(*server, name, answer);
      });
  // An answer that never comes gives the button back, so the player can try again.
  if (waitTimer_) Engine::StopRoutine(*waitTimer_);
  Engine::Ref<LoginViewUI> self(this);
  waitTimer_ = Engine::StartRoutine(Tools::WaitForSeconds(ANSWER_WAIT_SECONDS, [self] {
    if (LoginViewUI* view = self.Get()) {
      // The handle is cleared first, so SetWaiting does not try to stop the routine that is
      // running this very callback.
      view->waitTimer_.reset();
      view->SetWaiting(false);
    }
  }));
}

void LoginViewUI::SetWaiting(bool waiting) {
  waiting_ = waiting;
  // Leaving the waiting state also ends its timer, whichever path led here: the answer, the
  // time-out or a new showing of the screen.
  if (!waiting && waitTimer_) {
    Engine::StopRoutine(*waitTimer_);
    waitTimer_.reset();
  }
  if (Engine::Button* button = _touristBtn.Get()) {
    button->interactable = !waiting;
    Engine::Transform& at = button->GetTransform();
    if (Engine::Transform* spinner = at.Find("Spinner")) spinner->GetGameObject().SetActive(waiting);
    if (Engine::Transform* label = at.Find("Text")) {
      if (auto* text = label->GetGameObject().GetComponent<Engine::Text>()) text->SetKey(waiting ? "login.waiting" : "login.button");
    }
  }
}

void LoginViewUI::Display(ContentPtr content) {
  FadeInOutUIView::Display(std::move(content));
  // A screen shown again starts with a usable button, even if it was hidden while a login was on
  // its way.
  SetWaiting(false);
}

// Static and without a view of its own, because the screen may be gone when the answer comes; the
// view is looked up again only to reset its button.
void LoginViewUI::OnLoggedIn(IServerOperation& server, const std::string& name, const std::any& answer) {
  auto player = GameDataManager::GetPlayerData();
  const auto* id = std::any_cast<int32_t>(&answer);
  player->id = id ? *id : -1;
  player->name = name;
  Engine::Log().info("logged in: player id {}", player->id);
  // Id and name are both set before this point, so the saved data, the listeners of the event and
  // the uploaded record see the same player.
  GameDataManager::SavePlayerData();
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_SELF_GAME_DATA);
  server.Send(EProtocol::SavePlayer, nullptr, {player});
  if (auto* view = UIManager::GetInstance()->FindDisplayUIView<LoginViewUI>()) view->SetWaiting(false);
  UIManager::GetInstance()->Disable<LoginViewUI>();
}

void LoginViewUI::ShowTips(const char* messageKey) {
  UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
      Vorel::Strings::Get("login.tips.title"), Vorel::Strings::Get(messageKey),
      [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
}
