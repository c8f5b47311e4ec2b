#include "screens/hall/MainInterfaceManager.h"

#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "framework/bind/Binder.h"
#include "platform/ServerOperationChoice.h"

void MainInterfaceManager::Awake() {
  // Started on its own scene the panel has no bootstrap before it: it binds the player store
  // and the server itself, as the bootstrap would.
  using Vorel::Bind::Binder;
  PrefsWrapper::BindService();
  if (!Binder::GetInstance<IServerOperation>()) Binder::Bind<IServerOperation>().To(ChooseServerOperation());
  model_ = std::make_unique<MainInterfacModel>(*GetGameObject(), roomItemTemplate);
}

void MainInterfaceManager::OnEnable() {
  if (model_ && model_->roomList) model_->roomList->RequestNewRooms();
}
