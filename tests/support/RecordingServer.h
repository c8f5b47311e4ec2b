#pragma once

#include "engine/core/Component.h"
#include "server/IServerOperation.h"

#include <vector>

namespace TestSupport {

/// A server operation that answers nothing by itself: it records every send, and the test
/// answers through the recorded completion. A component, so a scene can hold it where the
/// game's server operation would be.
class RecordingServer : public Engine::Component, public IServerOperation {
 public:
  struct Sent {
    EProtocol code;
    ServerCallBack callBack;
    ServerArgs args;
  };
  std::vector<Sent> sent;

  void Send(EProtocol p, ServerCallBack callBack, ServerArgs o) override {
    sent.push_back({p, std::move(callBack), std::move(o)});
  }
  uint32_t FrameHooks() const override { return 0; }

  size_t Count(EProtocol code) const {
    size_t n = 0;
    for (const auto& s : sent) n += s.code == code ? 1 : 0;
    return n;
  }
};

}  // namespace TestSupport
