/*
 * Puts pictures on image controls, straight from a resource or from a URL through a routine; a
 * std::exception thrown on the way is logged and returned as false.
 */
#include "framework/views/UIData.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Painter.h"
#include "framework/util/AppUtil.h"

#include <exception>

namespace Tool::UIData {

bool UIInteractionData::ChangeImageLocal(const std::string& path, Engine::Image* image) {
  if (!image) return false;
  try {
    auto picture = AppUtil::LoadSpriteByRes(path);
    // Read before the move gives the picture away. A null picture is still set below, whereas a
    // loader that throws leaves the image as it was.
    const bool found = picture != nullptr;
    image->SetTexture(std::move(picture));
    return found;
  } catch (const std::exception& e) {
    Engine::Log().warn("picture '{}' not shown: {}", path, e.what());
    return false;
  }
}

bool UIInteractionData::ChangeImageInternet(const std::string& url, Engine::Image* image) {
  // The routine needs a runtime to run on, so without one nothing is started.
  if (!image || !Engine::Runtime::CurrentOrNull()) return false;
  try {
    // Not bound to the image's activity: a view hidden while its picture loads still gets it.
    Engine::StartRoutine(AppUtil::LoadSpriteToUrl(url, image));
    return true;
  } catch (const std::exception& e) {
    Engine::Log().warn("picture download from '{}' not started: {}", url, e.what());
    return false;
  }
}

void UIInteractionData::ChangeImage(const std::string& /*str*/, Engine::Image* /*image*/) {}

}  // namespace Tool::UIData
