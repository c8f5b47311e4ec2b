#pragma once

#include "server/IServerOperation.h"

#include <any>
#include <functional>

/// A request the player waits for behind the waiting overlay. The overlay goes when the answer
/// comes; when none has come within RoomEntry::TIME_OUT_SECONDS the overlay goes and an OK
/// pop-up says the server did not answer (its OK closes it, the screen below is usable
/// again). A late answer still reaches `answer`.
namespace OverlayRequest {

/// Sends `p` with `args`; `answer` runs with the result of a completion of code `p` (other codes
/// are ignored, as is everything once `alive` says false).
void Send(IServerOperation& server, EProtocol p, ServerArgs args, std::function<void(const std::any&)> answer,
          std::function<bool()> alive = {});

}  // namespace OverlayRequest
