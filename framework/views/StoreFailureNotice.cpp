/*
 * Reports a failed write of saved data: each call is counted and logged, then the waiting overlay
 * is closed and an OK pop-up shown. A repeat of the message already on screen shows nothing new.
 */
#include "framework/views/StoreFailureNotice.h"

#include "engine/core/Log.h"
#include "framework/util/Strings.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "framework/views/WaitingBlockView.h"

#include <memory>
#include <string>

namespace StoreFailureNotice {

namespace {
uint64_t count = 0;
}

void Show(const std::filesystem::path& file, const std::string& cause, const std::string& textKey,
          std::function<void()> onOk) {
  ++count;
  Engine::Log().error("saved data cannot be written: {} ({})", file.string(), cause);
  UIManager* ui = UIManager::GetInstance();
  // Disable would make an unknown view from its template just to hide it.
  if (ui->IsKnown<WaitingBlockView>()) ui->Disable<WaitingBlockView>();
  std::string text = Vorel::Strings::Format(textKey, file.string(), cause);
  // Every request that fails says the same: one notice on screen is enough.
  if (ui->IsKnown<PopUpsOK>()) {
    // A call with onOk still goes through, or its action would be lost.
    if (auto* shown = ui->FindDisplayUIView<PopUpsOK>(); shown && shown->Prompt_Text() == text && !onOk) return;
  }
  ui->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
      Vorel::Strings::Get("store.write_failed.title"), std::move(text),
      [onOk = std::move(onOk)] {
        // Closing comes first, so a pop-up shown by onOk stays up.
        UIManager::GetInstance()->Disable<PopUpsOK>();
        if (onOk) onOk();
      }));
}

uint64_t Count() { return count; }

}  // namespace StoreFailureNotice
