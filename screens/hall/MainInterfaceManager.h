#pragma once

#include "engine/core/Component.h"
#include "screens/hall/MainInterfaceModels.h"

#include <memory>
#include <string>

/// The second room panel, a scene component: built over its own object when created, it asks
/// for the new rooms whenever it is enabled. It lives in the scene "RoomPanel"
/// (`cuehall --scene RoomPanel`).
class MainInterfaceManager : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Awake() override;
  void OnEnable() override;

  MainInterfacModel* Model() const { return model_.get(); }

  /// The template each room item is made from.
  std::string roomItemTemplate = "View/MeauUI/room";

 private:
  std::unique_ptr<MainInterfacModel> model_;
};
