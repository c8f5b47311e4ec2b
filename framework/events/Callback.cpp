#include "framework/events/Callback.h"

namespace Reg {

bool Callback::Invoke(const AppEvent& evt) const {
  if (!guarded_) {
    func_(evt);
    return true;
  }
  // Held for the whole call: the handler may drop the last owner of its own target.
  const std::shared_ptr<const void> alive = guard_.lock();
  if (!alive) return false;
  func_(evt);
  return true;
}

}  // namespace Reg
