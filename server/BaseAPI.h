#pragma once

#include "engine/core/Object.h"
#include "server/HttpClient.h"
#include "server/HttpClientBuilder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine {
class GameObject;
}

/// One call of the web API: builds the request, adds the "Basic-Info" header, sends it on an
/// HttpClient carried by the host object, checks the answer's envelope and hands the answer
/// text to OnSuccess or a failure to OnError. Made with std::make_shared; it keeps itself alive
/// until its answer has been handled.
class BaseAPI : public std::enable_shared_from_this<BaseAPI> {
 public:
  explicit BaseAPI(Engine::GameObject* host);
  virtual ~BaseAPI() = default;

  Engine::Ref<HttpClient> httpClient;
  std::function<void(const std::string&)> OnSuccess;
  std::function<void(const std::string&, int32_t)> OnError;
  std::function<void(HttpClient*, int32_t)> OnOtherParm;
  std::function<void(const std::string&)> OnCacheRestore;
  std::function<void()> OnPost;
  bool IsSaveCache = false;
  int32_t Expired = 0;
  bool ForceRequest = false;
  bool isEncode = false;

  /// The cache key of a request: MD5 of its address without "vid".
  static std::string GetCacheFileName(const HttpClientBuilder& builder);

 protected:
  void SendRequest(HttpClientBuilder builder);
  void ClearCache(const HttpClientBuilder& builder);
  /// Fails the call without sending anything (the request could not be built).
  void Fail(const std::string& why, int32_t code);

  void OnHttpError();
  void OnHttpSuccess();
  void OnHttpPost();
  void HandleCacheRestore(const std::string& cacheData);

  Engine::Ref<Engine::GameObject> gameObject;

 private:
  HttpClientBuilder sent_;
};
