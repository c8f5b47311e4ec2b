#pragma once

#include "engine/net/WebRequest.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class HttpMethod : int32_t { Get = 0, Post = 1, Put = 2 };

/// One request to the web API, described before it is sent: address parts, method, headers and
/// body. Every setter returns the builder, so calls chain.
struct HttpClientBuilder {
  /// The web API's address this run (set by the choice of server; empty while offline).
  static const std::string& DefaultBaseUrl();
  static void SetDefaultBaseUrl(std::string url);

  std::string baseUrl;
  std::vector<std::string> paths;
  /// In insertion order; keys are distinct.
  std::vector<std::pair<std::string, std::string>> parameters;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::vector<Engine::FormSection> multiPartBodyData;
  std::optional<std::string> uploadBytes;
  HttpMethod httpMethod = HttpMethod::Get;
  std::optional<std::string> contentType;

  HttpClientBuilder() : baseUrl(DefaultBaseUrl()) {}
  explicit HttpClientBuilder(std::string baseUrlIn) : baseUrl(std::move(baseUrlIn)) {}

  HttpClientBuilder& Path(std::string path);
  /// A key given again replaces its value (keys stay distinct).
  HttpClientBuilder& Param(const std::string& key, std::string value);
  HttpClientBuilder& Header(const std::string& field, std::string value);
  HttpClientBuilder& Body(std::string text);
  HttpClientBuilder& Bytes(std::string bytes);
  HttpClientBuilder& Method(HttpMethod method);
  HttpClientBuilder& ContentType(std::string text);
  HttpClientBuilder& MultiPartBody(Engine::FormSection section);

  /// baseUrl, then "/" and each path segment, then "?k=v&..." for the parameters, values
  /// percent-escaped; with `isIgnoreVid` the parameter "vid" is left out (the address of the
  /// cache key).
  std::string Build(bool isIgnoreVid) const;
};

/// Percent-escapes every byte outside the unreserved set of RFC 3986.
std::string EscapeQueryValue(const std::string& value);
