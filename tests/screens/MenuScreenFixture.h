/*
 * Gives the menu screen tests a common start: components registered, preferences bound and player
 * data requested before a test displays its first view, with helpers to run frames and to ask
 * whether a view is displayed.
 */
#pragma once

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/EngineComponents.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiComponents.h"
#include "framework/views/UIManager.h"
#include "framework/views/ViewComponents.h"
#include "screens/ScreenComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

/// A fresh data directory and runtime with the game's views registered, for the menu screens.
class MenuScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    RegisterViewComponents();
    RegisterScreenComponents();
    Engine::InputSystem::Get();
    PrefsWrapper::BindService();
    GameDataManager::GetPlayerData();
  }
  void Seconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so 0.1 s runs 6.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) runtime.Frame(1.0 / 60.0);
  }
  template <class V>
  static bool Shown() {
    return UIManager::GetInstance()->FindDisplayUIView<V>() != nullptr;
  }

  TestSupport::TempDir dir;
  // Must follow `dir`, whose path it takes when constructed.
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
};
