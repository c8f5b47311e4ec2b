/*
 * Takes one web API call from a described request to a checked answer. SendRequest may settle it
 * from the cache without any network; otherwise it attaches an HttpClient to the host and points
 * the client's callbacks at the OnHttp handlers here. OnHttpSuccess decodes if asked, checks the
 * envelope, and only then stores the answer and hands it on. Trouble with the cache is logged and
 * does not fail the call. The callbacks and switches must be set before sending.
 */
#include "server/BaseAPI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/util/AppUtil.h"
#include "platform/Platform.h"
#include "server/SimpleCache.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

BaseAPI::BaseAPI(Engine::GameObject* host) : gameObject(host) {}

// Only the address enters the key: requests that differ just in method, headers or body share one
// entry.
std::string BaseAPI::GetCacheFileName(const HttpClientBuilder& builder) {
  return AppUtil::Md5Sum(builder.Build(true));
}

void BaseAPI::ClearCache(const HttpClientBuilder& builder) {
  try {
    SimpleCache::Instance().ClearCache(GetCacheFileName(builder));
  } catch (const std::exception& e) {
    Engine::Log().warn("answer cache: {}", e.what());
  }
}

// OnError runs inside this call, before the sender gets control back.
void BaseAPI::Fail(const std::string& why, int32_t code) {
  Engine::Log().warn("web API call not sent: {}", why);
  if (OnError) OnError(why, code);
}

void BaseAPI::HandleCacheRestore(const std::string& cacheData) {
  if (OnCacheRestore) OnCacheRestore(cacheData);
}

void BaseAPI::SendRequest(HttpClientBuilder builder) {
  // A cache hit ends the call here: no client is made, and OnCacheRestore runs instead of OnPost
  // and OnSuccess.
  if (IsSaveCache && !ForceRequest) {
    std::optional<std::string> cached;
    try {
      cached = SimpleCache::Instance().ReadCache(GetCacheFileName(builder), false);
    } catch (const std::exception& e) {
      Engine::Log().warn("answer cache: {}", e.what());
    }
    if (cached && !cached->empty()) {
      HandleCacheRestore(*cached);
      return;
    }
  }
  if (const std::string header = Platform::API().GetHttpHeader(); !header.empty()) {
    builder.Header("Basic-Info", header);
  }
  Engine::GameObject* host = gameObject.Get();
  // Create returns null for a null host, and the client is used unchecked below.
  if (!host) return Fail("the request's host object is gone", 0);
  // Kept before the builder is moved away; the answer handlers need it for the cache key and the
  // log lines.
  sent_ = builder;
  HttpClient* client = HttpClient::Create(host, std::move(builder));
  httpClient = client;
  auto self = shared_from_this();
  // The client's callbacks keep this call alive until its answer; the client goes after them.
  client->OnError = [self] { self->OnHttpError(); };
  client->OnSuccess = [self] { self->OnHttpSuccess(); };
  client->OnPost = [self] { self->OnHttpPost(); };
  client->IsEncode = isEncode;
  // Last, because for a Post the client calls OnPost before Request returns.
  client->Request();
}

void BaseAPI::OnHttpError() {
  HttpClient* client = httpClient.Get();
  const std::string message = client ? client->ErrorMsg() : std::string("the request was dropped");
  Engine::Log().warn("Error>>>>>>> {}", message);
  if (OnError) OnError(message, 0);
}

void BaseAPI::OnHttpPost() {
  if (OnPost) OnPost();
}

void BaseAPI::OnHttpSuccess() {
  HttpClient* client = httpClient.Get();
  const std::string data = client && client->Data() ? *client->Data() : std::string();
  // Every failure is logged here, whether or not the call has an error callback of its own.
  if (data.empty()) {
    Engine::Log().warn("web API {}: the answer is empty", sent_.Build(true));
    if (OnError) OnError("Data is empty!", 0);
    return;
  }
  std::string text = data;
  if (isEncode) {
    // `text` serves the envelope check alone; the cache and OnSuccess get `data` as the client
    // delivered it.
    text = Platform::API().eud(data);
    if (text.empty()) {
      Engine::Log().warn("web API {}: the answer does not decode", sent_.Build(true));
      if (OnError) OnError("encode fail", 1);
      return;
    }
  }
  // An answer that is not an envelope is a failure: a proxy's page or a cut-off body must not
  // reach a reader as if it were the server's answer.
  const auto envelope = nlohmann::json::parse(text, nullptr, false);
  // A text that does not parse yields a discarded value, not an exception. The default iterator
  // stands in for non-objects and must not be dereferenced; the is_object() test below comes first
  // for that reason.
  const auto code = envelope.is_object() ? envelope.find("code") : nlohmann::json::const_iterator();
  const bool readable =
      envelope.is_object() && (code == envelope.end() || code->is_number_integer());
  if (!readable) {
    ClearCache(sent_);
    Platform::API().ReportRealTimeEvent("api", "parse error", "");
    Engine::Log().warn("web API {}: the answer is not an envelope", sent_.Build(true));
    if (OnError) OnError("parse error", 0);
    return;
  }
  const int64_t value = code == envelope.end() ? 0 : code->get<int64_t>();
  // A missing code counts as 0. Zero and negative codes pass as success; {"code":5,"msg":"x"} ends
  // in OnError("x", 5).
  if (value > 0) {
    const auto msg = envelope.find("msg");
    const std::string message = msg != envelope.end() && msg->is_string() ? msg->get<std::string>() : std::string();
    const auto clamped = static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
    Engine::Log().warn("web API {}: refused with code {}", sent_.Build(true), clamped);
    if (OnError) OnError(message, clamped);
    if (OnOtherParm) OnOtherParm(client, clamped);
    return;
  }
  if (IsSaveCache && std::any_of(data.begin(), data.end(), [](unsigned char c) { return !std::isspace(c); })) {
    try {
      // Without a positive Expired, the lifetime is left to SaveCache.
      if (Expired > 0) {
        SimpleCache::Instance().SaveCache(GetCacheFileName(sent_), data, Expired);
      } else {
        SimpleCache::Instance().SaveCache(GetCacheFileName(sent_), data);
      }
    } catch (const std::exception& e) {
      Engine::Log().warn("answer cache: {}", e.what());
    }
  }
  if (OnSuccess) OnSuccess(data);
}
