/*
 * Runs one web request as a component of a host object. Create attaches the client; its caller
 * then sets the callbacks and IsEncode and calls Request, which turns the builder into an engine
 * request and sends it. The answer arrives in Finish, which stores the result, runs one callback
 * and destroys the client. Results must therefore be read inside that callback.
 */
#include "server/HttpClient.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebClient.h"
#include "platform/BodyEncoding.h"
#include "platform/Platform.h"

#include <cstdlib>
#include <string>

HttpClient* HttpClient::Create(Engine::GameObject* host, HttpClientBuilder builder) {
  if (!host) return nullptr;
  auto* client = host->AddComponent<HttpClient>();
  client->httpClientBuilder = std::move(builder);
  return client;
}

double HttpClient::TimeOutSeconds() {
  const char* text = std::getenv("CUEHALL_HTTP_TIMEOUT");
  if (!text || !*text) return TIME_OUT;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // The negated comparison also catches NaN, which strtod accepts. "2.5" gives 2.5 seconds, while
  // "0", "20", "5s" and "nan" fall back to 15.
  if (end == text || *end != '\0' || !(value > 0.0) || value > TIME_OUT) {
    Engine::Log().warn("CUEHALL_HTTP_TIMEOUT '{}' is not a number of seconds from 0 to {}; {} s it is", text, TIME_OUT,
                       TIME_OUT);
    return TIME_OUT;
  }
  return value;
}

void HttpClient::Request() {
  // The flag is not reset, so a client serves a single request.
  if (started_) return;
  started_ = true;
  const HttpClientBuilder& b = httpClientBuilder;
  const std::string url = b.Build(false);
  auto request = std::make_shared<Engine::WebRequest>(url);
  request->timeoutSeconds = TimeOutSeconds();
  request->maxResponseBytes = MAX_ANSWER_BYTES;
  if (b.httpMethod == HttpMethod::Put) {
    request->method = Engine::WebMethod::Put;
    request->body = b.uploadBytes.value_or("");
  } else if (b.httpMethod == HttpMethod::Post) {
    if (OnPost) OnPost();
    IPlatformAPI& native = Platform::API();
    native.PrintLog("url :" + url);
    request->method = Engine::WebMethod::Post;
    request->finishAtExit = true;  // the player record goes up as the program closes
    // A non-empty text body wins; the form sections are sent only when there is none.
    if (b.body && !b.body->empty()) {
      native.PrintLog(" post body:" + *b.body);
      request->body = *b.body;
      native.PrintLog(" post byte:" + std::to_string(b.body->size()));
    } else {
      request->form = b.multiPartBodyData;
    }
    native.PrintLog(" done set body");
  }
  for (const auto& [field, value] : b.headers) request->Header(field, value);
  if (b.contentType && !b.contentType->empty()) request->Header("Content-Type", *b.contentType);
  request_ = request;
  // A host already on its way out (the program is closing) would drop the request at once: it
  // then goes without an owner, and without an answer anyone reads.
  Engine::GameObject* host = GetGameObject();
  const Engine::Object* owner = host && !host->IsDestroyed() ? host : nullptr;
  Engine::WebClient::Get().Send(
      request,
      [self = Engine::Ref<HttpClient>(this)](Engine::WebRequest& done) {
        // The answer may come after the client was destroyed; the reference then yields null and
        // the answer is dropped.
        if (auto* client = self.Get()) client->Finish(done);
      },
      owner);
}

void HttpClient::Finish(Engine::WebRequest& request) {
  const Engine::WebResponse& r = request.response;
  Engine::Log().debug("web API {}: {} ({} bytes)", request.url, r.Describe(), r.body.size());
  status_ = static_cast<int32_t>(r.status);
  if (r.Succeeded()) {
    // Base64 lets arbitrary bytes travel on as plain text.
    data_ = IsEncode ? GameBodyEncoding::Base64Encode(r.body) : r.body;
    if (OnSuccess) OnSuccess();
  } else {
    data_.reset();
    errorMsg_ = r.Describe();
    Engine::Log().warn("web API {}: {}", request.url, errorMsg_);
    if (OnError) OnError();
  }
  // Comes after the callbacks because they read Data() and ErrorMsg() from this client.
  Engine::Host().Destroy(this);
}
