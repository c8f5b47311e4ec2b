#include "screens/hall/MainInterfaceManager.h"

#include "engine/core/GameObject.h"

void MainInterfaceManager::Awake() {
  // The services (the player store, the server) are the start-up's, which the panel's scene
  // carries as the first scene does.
  model_ = std::make_unique<MainInterfacModel>(*GetGameObject(), roomItemTemplate);
}

void MainInterfaceManager::OnEnable() {
  if (model_ && model_->roomList) model_->roomList->RequestNewRooms();
}
