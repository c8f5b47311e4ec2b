#pragma once

#include "engine/core/Component.h"
#include "engine/net/WebRequest.h"
#include "server/HttpClientBuilder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class GameObject;
}

/// One request to the web API, carried by a host object while it runs: sent on the engine's
/// web client, answered through exactly one of OnSuccess or OnError, after which the client
/// removes itself from its host. Destroying the host drops the request without a callback.
class HttpClient : public Engine::Component {
 public:
  static constexpr int TIME_OUT = 15;
  /// Answers longer than this are failures: no answer of the web API comes near it.
  static constexpr size_t MAX_ANSWER_BYTES = size_t{1} << 20;
  /// The time-out a request is given: TIME_OUT, or the seconds in CUEHALL_HTTP_TIMEOUT (a
  /// positive number up to TIME_OUT) when set, so that a test of a server that never answers
  /// need not wait the full time-out for every request.
  static double TimeOutSeconds();

  /// Attaches a new client for `builder` to `host`.
  static HttpClient* Create(Engine::GameObject* host, HttpClientBuilder builder);

  uint32_t FrameHooks() const override { return 0; }

  /// Starts the request (Put, Post, anything else Get). A second call does nothing.
  void Request();

  const std::optional<std::string>& Data() const { return data_; }
  int32_t Status() const { return status_; }
  const std::string& ErrorMsg() const { return errorMsg_; }

  HttpClientBuilder httpClientBuilder;
  /// Deliver the answer as Base64 of its bytes rather than as text.
  bool IsEncode = false;
  std::function<void()> OnError;
  std::function<void()> OnSuccess;
  std::function<void()> OnPost;

 private:
  void Finish(Engine::WebRequest& request);

  std::optional<std::string> data_;
  int32_t status_ = 0;
  std::string errorMsg_;
  bool started_ = false;
  std::shared_ptr<Engine::WebRequest> request_;
};
