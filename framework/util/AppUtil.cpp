#include "framework/util/AppUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/net/WebClient.h"
#include "engine/render/PixelTexture.h"
#include "engine/ui/Image.h"
#include "framework/util/CryptoLibrary.h"

#include <fmt/format.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace {
/// Avatars and photos are small; a larger answer is refused before it fills the memory.
constexpr size_t kLargestPictureBytes = size_t{8} << 20;

/// Why a file:// address may not be read, or empty: addresses come from the server (player
/// photos), so only pictures the game ships can be read from the disk.
std::string RefusedFile(const std::string& url) {
  constexpr std::string_view kScheme = "file://";
  std::string path = url.substr(kScheme.size());
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      decoded += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += path[i];
    }
  }
  std::error_code ec;
  const auto file = std::filesystem::weakly_canonical(decoded, ec);
  const auto root = std::filesystem::weakly_canonical(Engine::Resources::Root(), ec);
  if (ec) return "its folder cannot be resolved";
  const auto relative = file.lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return "only pictures under the game's resources are read from the disk";
  return {};
}
}  // namespace

Engine::Routine AppUtil::LoadSpriteToUrl(std::string url, Engine::Ref<Engine::Image> sprite) {
  // An address without a scheme is a picture the game ships ("Images/DefaultAvatar").
  if (url.find("://") == std::string::npos) {
    if (auto picture = LoadSpriteByRes(url); picture && sprite) sprite->SetTexture(std::move(picture));
    co_return;
  }
  if (url.rfind("file://", 0) == 0) {
    if (const std::string why = RefusedFile(url); !why.empty()) {
      Engine::Log().warn("picture '{}' not loaded: {}", url, why);
      co_return;
    }
  }
  auto request = std::make_shared<Engine::WebRequest>(url);
  request->maxResponseBytes = kLargestPictureBytes;
  // The image owns the transfer: destroying it drops the download.
  Engine::WebClient::Get().Send(request, {}, sprite.Get());
  co_await Engine::WaitForWebRequest(request);
  if (!sprite) co_return;  // nobody left to show it to
  const Engine::WebResponse& response = request->response;
  if (!response.Succeeded()) {
    Engine::Log().warn("picture download from '{}' failed: {}", url, response.Describe());
    co_return;
  }
  std::string why;
  auto picture = Engine::DecodePicture(response.body, &why);
  if (!picture) {
    Engine::Log().warn("picture download from '{}' failed: the answer is {}", url, why);
    co_return;
  }
  sprite->SetTexture(std::move(picture));
}

std::shared_ptr<Engine::Texture> AppUtil::LoadSpriteByRes(const std::string& path) {
  // Keyed by file, not by path, so a change of resource root is seen.
  static std::map<std::string, std::weak_ptr<Engine::PixelTexture>> loaded;
  const auto file = Engine::FindPictureFile(path);
  if (file) {
    if (auto it = loaded.find(file->string()); it != loaded.end()) {
      if (auto alive = it->second.lock()) return alive;
    }
  }
  std::string why;
  auto picture = Engine::LoadPicture(path, &why);
  if (!picture) {
    Engine::Log().warn("{}", why);
    return nullptr;
  }
  if (file) loaded[file->string()] = picture;
  return picture;
}

std::string AppUtil::Base64Decode(const std::string& b64) {
  // EVP_DecodeBlock wants no whitespace and a length that is a multiple of four.
  std::string text;
  text.reserve(b64.size());
  for (char c : b64) {
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') text.push_back(c);
  }
  if (text.empty()) return {};
  if (text.size() % 4 != 0) throw std::invalid_argument("Base64 text has a length that is not a multiple of 4");
  const CryptoLibrary* crypto = Crypto();
  if (!crypto) throw std::runtime_error("Base64 cannot be decoded: libcrypto is not available");
  std::vector<unsigned char> bytes(text.size() / 4 * 3);
  const int decoded = crypto->EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (decoded < 0) throw std::invalid_argument("text is not valid Base64");
  // The decoder counts padding as output bytes; drop one byte per trailing '='.
  size_t length = static_cast<size_t>(decoded);
  if (text.back() == '=') --length;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --length;
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

std::string AppUtil::Md5Sum(const std::string& strToEncrypt) {
  const CryptoLibrary* crypto = Crypto();
  if (!crypto) throw std::runtime_error("MD5 digest failed: libcrypto is not available");
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (crypto->EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, &length, crypto->EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
  return fmt::format("{:02x}", fmt::join(digest, digest + length, ""));
}
