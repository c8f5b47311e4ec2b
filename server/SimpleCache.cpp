/*
 * Keeps answers as files in one folder of the data directory, with an index of expiry times, and
 * maps file extensions to content types. Timed entries are listed in the index, which is loaded
 * once and rewritten on each save; permanent ones are files alone. Both kinds name their file from
 * the key, so one key used for both shares a single file.
 */
#include "server/SimpleCache.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "platform/BodyEncoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  // The text goes to a side file that then replaces the target, so a failed write leaves the old
  // file whole. The inner block closes the stream before the rename.
  const fs::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      throw fs::filesystem_error("cannot write", temporary, std::make_error_code(std::errc::io_error));
    }
  }
  fs::rename(temporary, path);
}

}  // namespace

SimpleCache& SimpleCache::Instance() {
  static std::unique_ptr<SimpleCache> instance;
  static fs::path dataDir;
  const fs::path current = Engine::Host().DataDir();
  // One cache per data directory: tests run several runtimes one after another.
  if (!instance || dataDir != current) {
    // The previous cache is destroyed here, so a reference kept from an earlier call dangles once
    // the data directory changes.
    instance = std::make_unique<SimpleCache>(current);
    dataDir = current;
  }
  return *instance;
}

SimpleCache::SimpleCache(fs::path dataDir) : dir_(std::move(dataDir) / DIR) {
  const auto text = ReadFile(dir_ / CACHE_FILE_DIC);
  if (!text) return;
  const auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object() || !j.contains("caches") || !j["caches"].is_object()) {
    if (!j.is_object()) Engine::Log().warn("the answer cache's index is unreadable; starting empty");
    return;
  }
  for (const auto& [key, expiry] : j["caches"].items()) {
    // Entries whose expiry is not an integer are skipped and then count as expired.
    if (expiry.is_number_integer()) index_[key] = expiry.get<int64_t>();
  }
}

int64_t SimpleCache::SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string SimpleCache::FileName(const std::string& key) {
  std::string name = GameBodyEncoding::Base64Encode(key);
  // The URL-safe alphabet: a standard "/" would make a sub-folder.
  std::replace(name.begin(), name.end(), '+', '-');
  // Base64 text such as Pz8/ becomes Pz8_, a plain file name.
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

fs::path SimpleCache::EntryPath(const std::string& key) const { return dir_ / FileName(key); }

void SimpleCache::SaveCache(const std::string& key, const std::string& data, int64_t expired) {
  if (index_.size() > MAX_CACHE_FILE) {
    // Oldest means the earliest expiry, not the earliest save, so a short-lived new entry can go
    // before a long-lived old one.
    const auto oldest = std::min_element(index_.begin(), index_.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    std::error_code ignored;
    fs::remove(EntryPath(oldest->first), ignored);
    index_.erase(oldest);
  }
  index_[key] = now() + expired;
  // The entry is written before the index, so if this throws, the index file stays as it was.
  WriteEntry(key, data);
  WriteIndex();
}

void SimpleCache::SavePermanent(const std::string& key, const std::string& data) {
  // The key is not added to index_, so it has no expiry, and ReadCache finds it only with isForce.
  WriteEntry(key, data);
  WriteIndex();
}

void SimpleCache::WriteEntry(const std::string& key, const std::string& data) {
  if (data.empty()) return;
  fs::create_directories(dir_);
  // Readers get the added line break back: "abc" is read as "abc\n".
  WriteFile(EntryPath(key), data + "\n");
}

void SimpleCache::WriteIndex() const {
  fs::create_directories(dir_);
  nlohmann::json caches = nlohmann::json::object();
  for (const auto& [key, expiry] : index_) caches[key] = expiry;
  WriteFile(dir_ / CACHE_FILE_DIC, nlohmann::json{{"caches", caches}}.dump());
}

bool SimpleCache::isCacheExpiredOrNotExit(const std::string& key) const {
  const auto it = index_.find(key);
  // An entry is still good in the second it expires: with expiry 1060 it is valid at 1060 and
  // expired at 1061.
  return it == index_.end() || it->second < now();
}

std::optional<std::string> SimpleCache::ReadCache(const std::string& key, bool isForce) {
  // isForce returns the file even if it is expired or not in the index.
  if (!isForce && isCacheExpiredOrNotExit(key)) {
    Engine::Log().debug("Cache is expired or not exit!");
    return std::nullopt;
  }
  return ReadFile(EntryPath(key));
}

std::optional<std::string> SimpleCache::ReadPermanent(const std::string& key) const { return ReadFile(EntryPath(key)); }

bool SimpleCache::ClearCache(const std::string& key) {
  // Changes the index in memory only; the next save writes it out. Until then a reload may list
  // the key, but the read finds no file.
  index_.erase(key);
  std::error_code ignored;
  fs::remove(EntryPath(key), ignored);
  return true;
}

const std::map<std::string, std::string>& ContentTypeUtil::MimeTypes() {
  static const std::map<std::string, std::string> types{
      {"jpe", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"}, {"png", "image/png"}};
  return types;
}

std::string ContentTypeUtil::GetFileContentType(const std::string& path) {
  if (path.empty()) return "";
  // Only the last path part is searched, so a dot in a folder name is not taken for an extension.
  // "Photo.JPG" gives image/jpeg, "a.bin" the general type, and "name." or "name" an empty text.
  const std::string name = fs::path(path).filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size()) return "";
  std::string extension = name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto it = MimeTypes().find(extension);
  return it == MimeTypes().end() ? "application/octet-stream" : it->second;
}
