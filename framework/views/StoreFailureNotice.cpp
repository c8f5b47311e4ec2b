#include "framework/views/StoreFailureNotice.h"

#include "engine/core/Log.h"
#include "framework/util/Strings.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "framework/views/WaitingBlockView.h"

#include <memory>

namespace StoreFailureNotice {

namespace {
uint64_t count = 0;
}

void Show(const std::filesystem::path& file, const std::string& cause, const std::string& textKey,
          std::function<void()> onOk) {
  ++count;
  Engine::Log().error("saved data cannot be written: {} ({})", file.string(), cause);
  UIManager* ui = UIManager::GetInstance();
  if (ui->IsKnown<WaitingBlockView>()) ui->Disable<WaitingBlockView>();
  ui->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
      Vorel::Strings::Get("store.write_failed.title"), Vorel::Strings::Format(textKey, file.string(), cause),
      [onOk = std::move(onOk)] {
        UIManager::GetInstance()->Disable<PopUpsOK>();
        if (onOk) onOk();
      }));
}

uint64_t Count() { return count; }

}  // namespace StoreFailureNotice
