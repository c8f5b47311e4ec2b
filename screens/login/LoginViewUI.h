#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"
#include "server/IServerOperation.h"

#include <memory>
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

 protected:
  void StartUp() override;

 private:
  /// The answer of `server` to the login of `name`.
  static void OnLoggedIn(IServerOperation& server, const std::string& name, const std::any& answer);
  static void ShowTips(const std::string& message);
};
