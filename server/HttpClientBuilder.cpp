/*
 * Collects the parts of a web request through chained setters and joins the address parts into one
 * text. Parameters and headers keep the order in which their keys first came, so equal calls build
 * equal addresses, which the answer cache relies on for its keys. The default base address is one
 * setting for the whole program, copied when a builder is constructed; a later change leaves
 * existing builders as they are.
 */
#include "server/HttpClientBuilder.h"

namespace {
std::string& BaseUrlSetting() {
  static std::string url;
  return url;
}

// A replaced value keeps its place: a=1, b=2, then a=3 gives a=3, b=2.
template <class Entries>
void Put(Entries& entries, const std::string& key, std::string value) {
  for (auto& [k, v] : entries) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries.emplace_back(key, std::move(value));
}
}  // namespace

const std::string& HttpClientBuilder::DefaultBaseUrl() { return BaseUrlSetting(); }
// Build puts "/" before each path, so a slash left at the end would be doubled.
void HttpClientBuilder::SetDefaultBaseUrl(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  BaseUrlSetting() = std::move(url);
}

HttpClientBuilder& HttpClientBuilder::Path(std::string path) {
  paths.push_back(std::move(path));
  return *this;
}
HttpClientBuilder& HttpClientBuilder::Param(const std::string& key, std::string value) {
  Put(parameters, key, std::move(value));
  return *this;
}
HttpClientBuilder& HttpClientBuilder::Header(const std::string& field, std::string value) {
  Put(headers, field, std::move(value));
  return *this;
}
HttpClientBuilder& HttpClientBuilder::Body(std::string text) {
  body = std::move(text);
  return *this;
}
HttpClientBuilder& HttpClientBuilder::Bytes(std::string bytes) {
  uploadBytes = std::move(bytes);
  return *this;
}
HttpClientBuilder& HttpClientBuilder::Method(HttpMethod method) {
  httpMethod = method;
  return *this;
}
HttpClientBuilder& HttpClientBuilder::ContentType(std::string text) {
  contentType = std::move(text);
  return *this;
}
HttpClientBuilder& HttpClientBuilder::MultiPartBody(Engine::FormSection section) {
  multiPartBodyData.push_back(std::move(section));
  return *this;
}

std::string EscapeQueryValue(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 128 up index the hex table correctly: 0xE4 becomes "%E4".
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string HttpClientBuilder::Build(bool isIgnoreVid) const {
  std::string url = baseUrl;
  for (const auto& path : paths) url += "/" + path;
  if (parameters.empty()) return url;
  url += "?";
  bool first = true;
  for (const auto& [key, value] : parameters) {
    // Skipped before `first` is touched, so vid=7, id=3 gives "?id=3" without a stray "&".
    if (isIgnoreVid && key == "vid") continue;
    if (!first) url += "&";
    first = false;
    url += EscapeQueryValue(key) + "=" + EscapeQueryValue(value);
  }
  return url;
}
