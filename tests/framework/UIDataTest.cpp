/*
 * Exercises the helpers that write values, progress and pictures into UI controls, and those that
 * store controls in a view's fields. Controls are built on fresh game objects in the fixture's
 * runtime. The update helpers report by their return value whether they could do the work, so each
 * test checks both that result and the state of the control.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/views/UIData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tool::UIData::InitializationUIData;
using Tool::UIData::UIInteractionData;

class UIDataTest : public ::testing::Test {
 protected:
  // Puts each control on its own new object in the active scene.
  template <class T>
  T* Add(const std::string& name) {
    return runtime_.NewGameObject(name)->AddComponent<T>();
  }

  Engine::Runtime runtime_;
  UIInteractionData& ui_ = *UIInteractionData::GetInstance();
};

TEST_F(UIDataTest, ValuesAreWrittenAsText) {
  auto* text = Add<Engine::Text>("Coins");
  EXPECT_TRUE(ui_.ValueTypeToText(1250, text));
  EXPECT_EQ(text->text, "1250");
  // The shortest form is expected; std::to_string would give "0.500000".
  EXPECT_TRUE(ui_.ValueTypeToText(0.5f, text));
  EXPECT_EQ(text->text, "0.5");
  EXPECT_TRUE(ui_.ValueTypeToText(std::string("金币不足"), text));
  EXPECT_EQ(text->text, "金币不足");
  EXPECT_FALSE(ui_.ValueTypeToText(7, nullptr));
}

TEST_F(UIDataTest, SliderAndTextShowAProgress) {
  auto* slider = Add<Engine::Slider>("Exp");
  auto* text = Add<Engine::Text>("ExpText");
  EXPECT_TRUE(ui_.ChangeSliderAndText(slider, text, 30, 120));
  // 30 / 120 = 0.25, while the text keeps the two raw numbers.
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
  EXPECT_EQ(text->text, "30/120");

  // No maximum, or a missing control: nothing changes.
  EXPECT_FALSE(ui_.ChangeSliderAndText(slider, text, 5, 0));
  // 60 of 120 would move the slider to 0.5. It must stay at 0.25, so both controls have to be
  // checked before either is written.
  EXPECT_FALSE(ui_.ChangeSliderAndText(slider, nullptr, 60, 120));
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
  EXPECT_EQ(text->text, "30/120");
}

TEST_F(UIDataTest, InitialisationStoresTheControlsAndWiresTheButton) {
  auto& init = *InitializationUIData::GetInstance();
  Engine::Text* title = nullptr;
  auto* text = Add<Engine::Text>("Title");
  // The field is passed by reference and receives the control, and the same call writes the
  // caption.
  init.UIText(title, text, "商店");
  EXPECT_EQ(title, text);
  EXPECT_EQ(text->text, "商店");

  Engine::Ref<Engine::Button> close;  // a weak field works as well as a pointer
  auto* button = Add<Engine::Button>("Close");
  int clicks = 0;
  init.UIButton(close, button, [&] { ++clicks; });
  EXPECT_EQ(close.Get(), button);
  button->onClick.Invoke();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIDataTest, ChangeImageLocalShowsAPictureResourceOrNone) {
  auto* image = Add<Engine::Image>("Icon");
  EXPECT_TRUE(ui_.ChangeImageLocal("Images/Balls/Ball8", image));
  ASSERT_NE(image->GetTexture(), nullptr);
  EXPECT_EQ(image->GetTexture()->Width(), 64);

  // A picture that can't be found clears the image, unlike a failed ChangeImageInternet, which
  // leaves the old picture in place.
  EXPECT_FALSE(ui_.ChangeImageLocal("Images/NoSuchPicture", image));
  EXPECT_EQ(image->GetTexture(), nullptr);
  EXPECT_FALSE(ui_.ChangeImageLocal("Images/Balls/Ball8", nullptr));
}

}  // namespace
