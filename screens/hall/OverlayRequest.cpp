/*
 * Puts a server call behind the waiting overlay and a time limit. The answer handler and the timer
 * share one Pending record: an answer stops the timer, while a timeout takes the overlay down
 * itself and marks the request, so that a late answer leaves the overlay alone.
 */
#include "screens/hall/OverlayRequest.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/util/Tools.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/StoreFailureNotice.h"
#include "framework/views/UIManager.h"
#include "framework/views/WaitingBlockView.h"
#include "screens/hall/RoomEntry.h"
#include "framework/util/Strings.h"

#include <memory>
#include <utility>

namespace OverlayRequest {

void Send(IServerOperation& server, EProtocol p, ServerArgs args, std::function<void(const std::any&)> answer,
          std::function<bool()> alive) {
  UIManager::GetInstance()->Display<WaitingBlockView>(std::make_shared<WaitingContent>(WaitingContent::Mode::random));
  struct Pending {
    bool answered = false;
    bool timedOut = false;
  };
  // Shared ownership, because both closures outlive this function.
  auto pending = std::make_shared<Pending>();
  const auto seconds = static_cast<float>(RoomEntry::TIME_OUT_SECONDS);
  // Compared again at the timeout: if the count went from 2 to 3 meanwhile, the pop-up is left
  // out.
  const uint64_t failuresBefore = StoreFailureNotice::Count();
  const Engine::RoutineHandle timer = Engine::StartRoutine(Tools::WaitForSeconds(seconds, [pending, p, failuresBefore] {
    if (pending->answered) return;
    pending->timedOut = true;
    Engine::Log().warn("no answer to {} within {} s", ProtocolName(p), RoomEntry::TIME_OUT_SECONDS);
    UIManager::GetInstance()->Disable<WaitingBlockView>();
    // The player has been told already why no answer came (the saved data cannot be written).
    if (StoreFailureNotice::Count() != failuresBefore) return;
    UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
        Vorel::Strings::Get(RoomEntry::NOTICE_TITLE_KEY), Vorel::Strings::Get(RoomEntry::NO_ANSWER_KEY),
        [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
  }));
  // Sent last, so that an answer arriving during this very call already finds the overlay and the
  // timer to end.
  server.Send(
      p,
      [p, pending, timer, answer = std::move(answer), alive = std::move(alive)](EProtocol code, std::any result) {
        // Another code leaves the request pending and the timer running.
        if (code != p) return;
        pending->answered = true;
        Engine::StopRoutine(timer);
        if (alive && !alive()) return;
        if (answer) answer(result);
        // A late answer finds the overlay gone already (and maybe another request's up).
        if (!pending->timedOut) UIManager::GetInstance()->Disable<WaitingBlockView>();
      },
      std::move(args));
}

}  // namespace OverlayRequest
