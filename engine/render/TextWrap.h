#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

/// Breaks UTF-8 text into lines no wider than `width` (as `measure` reports widths), returning
/// it with '\n' between the lines; existing '\n' are kept. Lines break at spaces (which are then
/// dropped) and between Chinese, Japanese or Korean characters, which need no spaces; closing
/// punctuation ("，" "。" ")" ...) never starts a line and opening punctuation never ends one. A
/// single word wider than the line is broken between characters.
std::string WrapText(std::string_view utf8, int width, const std::function<int(std::string_view)>& measure);

}  // namespace Engine
