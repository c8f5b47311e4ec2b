#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace Engine {

/// The preferences database cannot be opened or written; the message names the file.
class PreferencesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Key → text store in one SQLite file. Every write is committed before it returns, so a
/// crash or a kill right after a write loses nothing.
class Preferences {
  struct OpenKey {
    explicit OpenKey() = default;
  };

 public:
  Preferences(OpenKey, std::filesystem::path file, sqlite3* db);
  /// Opens (creating if needed) the database at `file`. Throws PreferencesError naming the file.
  static std::unique_ptr<Preferences> Open(const std::filesystem::path& file);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  const std::filesystem::path& File() const { return file_; }

  bool HasKey(const std::string& key) const;
  std::optional<std::string> Get(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  std::vector<std::string> Keys() const;

 private:
  void Execute(const char* sql, const std::string* a, const std::string* b) const;
  [[noreturn]] void Fail(const std::string& what) const;

  std::filesystem::path file_;
  sqlite3* db_;
};

}  // namespace Engine
