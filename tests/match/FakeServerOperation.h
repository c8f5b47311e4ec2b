#pragma once

#include "framework/bind/Binder.h"
#include "server/IServerOperation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <vector>

/// A server that keeps every send and answers only when the test says so, so that a test picks
/// the order in which answers arrive.
class FakeServerOperation : public IServerOperation {
 public:
  struct Sent {
    EProtocol p;
    ServerCallBack callBack;
    ServerArgs o;
    bool answered = false;
  };

  void Send(EProtocol p, ServerCallBack callBack, ServerArgs o) override {
    sent.push_back({p, std::move(callBack), std::move(o)});
  }
  bool AnswersInSendOrder() const override { return inOrder; }
  /// Whether it claims to answer in send order, as the offline server does.
  bool inOrder = false;

  /// How many sends of `p` there were.
  size_t Count(EProtocol p) const {
    return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [p](const Sent& s) { return s.p == p; }));
  }
  /// The arguments of the last send of `p` (fails the test when there was none).
  ServerArgs LastArgs(EProtocol p) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->p == p) return it->o;
    }
    ADD_FAILURE() << "nothing was sent with code " << static_cast<int>(p);
    return {};
  }
  /// Answers the oldest unanswered send of `p` with `result`.
  void Answer(EProtocol p, std::any result) {
    for (size_t i = 0; i < sent.size(); ++i) {
      if (sent[i].p != p || sent[i].answered) continue;
      sent[i].answered = true;
      // The completion may send again, which moves the list.
      const ServerCallBack callBack = sent[i].callBack;
      if (callBack) callBack(p, std::move(result));
      return;
    }
    ADD_FAILURE() << "no unanswered send with code " << static_cast<int>(p);
  }

  std::vector<Sent> sent;

  /// The process-wide fake, bound as the game's IServerOperation on first use. The match
  /// manager takes its server when it is made (once per process), so the binding comes first.
  static FakeServerOperation& Bound() {
    static const std::shared_ptr<FakeServerOperation> fake = [] {
      auto made = std::make_shared<FakeServerOperation>();
      Vorel::Bind::Binder::Bind<IServerOperation>().To(std::shared_ptr<IServerOperation>(made));
      return made;
    }();
    return *fake;
  }
};

/// Binds the fake before any test of the executable runs.
class FakeServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { FakeServerOperation::Bound(); }
};
inline ::testing::Environment* const kFakeServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new FakeServerEnvironment);
