#include "engine/render/TextWrap.h"

#include <gtest/gtest.h>

namespace {

/// Every character (code point) is one unit wide.
int Units(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(TextWrap, BreaksAtSpacesAndBetweenChineseCharacters) {
  struct Case {
    const char* text;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {"short", 10, "short"},
      {"one two three", 7, "one two\nthree"},
      {"网络连接失败请稍后再试", 4, "网络连接\n失败请稍\n后再试"},
      // Closing punctuation stays on the line before; Latin words stay whole after Chinese.
      {"网络连接失败，请稍后再试。Network error", 7, "网络连接失败，\n请稍后再试。\nNetwork\nerror"},
      {"确定要退出吗？Quit now?", 7, "确定要退出吗？\nQuit\nnow?"},
      // Opening punctuation goes with what follows it ("点击「" would fit).
      {"点击「确定」", 3, "点击\n「确\n定」"},
      {"first\nsecond line", 6, "first\nsecond\nline"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
  };
  for (const auto& c : cases) EXPECT_EQ(Engine::WrapText(c.text, c.width, Units), c.expected) << c.text;
}

}  // namespace
