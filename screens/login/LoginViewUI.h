#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"
#include "server/IServerOperation.h"

#include <memory>
#include <optional>
#include <string>

/// What the login screen is shown with (nothing).
class LoginContent : public AbsContent {};

/// The first-start screen: the player types a name and logs in as a guest. The server's answer
/// gives the player his id; the screen then stores the name, uploads the record and hides
/// itself.
class LoginViewUI : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::LoginUI; }
  uint32_t FrameHooks() const override { return 0; }

  /// The login button's step: refuses an empty or one-character name with a "Tips" pop-up,
  /// otherwise sends the guest login (CreatePlayer) for the typed name.
  void OnTouristLogin();

  /// The name field (the first input field of the view).
  Engine::Ref<Engine::InputField> _userName;
  /// The button at "login".
  Engine::Ref<Engine::Button> _touristBtn;
  /// Filled by the binder when the view is made.
  std::shared_ptr<IServerOperation> _serverOperation;

  /// Seconds the button waits for the login's answer before it may be pressed again.
  static constexpr float ANSWER_WAIT_SECONDS = 15.0f;
  /// While a login is on its way the button takes no press, shows the spinner at
  /// "login/Spinner" and says so.
  void SetWaiting(bool waiting);
  bool Waiting() const { return waiting_; }

  void Display(ContentPtr content) override;

 protected:
  void StartUp() override;

 private:
  bool waiting_ = false;
  std::optional<Engine::RoutineHandle> waitTimer_;

  /// The answer of `server` to the login of `name`.
  static void OnLoggedIn(IServerOperation& server, const std::string& name, const std::any& answer);
  /// The "Tips" pop-up with the text of `messageKey`.
  static void ShowTips(const char* messageKey);
};
