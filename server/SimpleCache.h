#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

/// Answer texts kept on disk with an expiry time: an index "HttpCache/dic" under the data
/// directory ({"caches": {key: expiry}}) and one file per entry, named by the URL-safe Base64
/// of its key. Expiry times are 64-bit Unix seconds. Main thread only; a failed file operation
/// throws std::filesystem::filesystem_error to the caller.
class SimpleCache {
 public:
  static constexpr int64_t DEFAULT_CACHE_TIME = 2592000;  // 30 days
  static constexpr const char* DIR = "HttpCache";
  static constexpr const char* CACHE_FILE_DIC = "dic";
  static constexpr size_t MAX_CACHE_FILE = 1000;

  /// The cache under the current runtime's data directory, made on first use.
  static SimpleCache& Instance();

  /// A cache under `dataDir` (reads its index now).
  explicit SimpleCache(std::filesystem::path dataDir);

  void SaveCache(const std::string& key, const std::string& data) { SaveCache(key, data, DEFAULT_CACHE_TIME); }
  void SaveCache(const std::string& key, const std::string& data, int64_t expired);
  /// The entry's text (with the line break written after it) when live or `isForce`.
  std::optional<std::string> ReadCache(const std::string& key, bool isForce);
  /// True when `key` is not indexed or its expiry is earlier than now.
  bool isCacheExpiredOrNotExit(const std::string& key) const;
  void SavePermanent(const std::string& key, const std::string& data);
  std::optional<std::string> ReadPermanent(const std::string& key) const;
  bool ClearCache(const std::string& key);

  /// The entry file's name for `key`.
  static std::string FileName(const std::string& key);
  const std::map<std::string, int64_t>& Index() const { return index_; }
  /// Unix seconds; tests replace it.
  int64_t (*now)() = &SystemNow;

 private:
  static int64_t SystemNow();
  std::filesystem::path EntryPath(const std::string& key) const;
  void WriteEntry(const std::string& key, const std::string& data);
  void WriteIndex() const;

  std::filesystem::path dir_;
  std::map<std::string, int64_t> index_;
};

/// File extensions to MIME types.
class ContentTypeUtil {
 public:
  static const std::map<std::string, std::string>& MimeTypes();
  /// "" for an empty path or a name without extension; the type of the lower-cased extension,
  /// or "application/octet-stream" for one outside the table.
  static std::string GetFileContentType(const std::string& path);
};
