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

/// Key → text store in one SQLite file. Every write of a durable store is committed before it
/// returns, so a crash or a kill right after a write loses nothing.
class Preferences {
  struct OpenKey {
    explicit OpenKey() = default;
  };

 public:
  enum class Durability {
    Durable,  ///< every write reaches the disk before it returns
    Scratch,  ///< for data thrown away after the run: writes never wait for the disk
  };

  Preferences(OpenKey, std::filesystem::path file, sqlite3* db);
  /// Opens (creating if needed) the database at `file`. A file that SQLite cannot read (not a
  /// database, or damaged) is renamed to "<file>.corrupt-<unix time>" ("-2", "-3", ... when
  /// that name is taken, so an earlier copy is never overwritten), logged, and replaced by a
  /// fresh database; KeptAside() then names the copy. Throws PreferencesError naming the file
  /// when it cannot be opened at all (no access, a folder in its place).
  static std::unique_ptr<Preferences> Open(const std::filesystem::path& file,
                                           Durability durability = Durability::Durable);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  const std::filesystem::path& File() const { return file_; }
  /// Where an unreadable file found at opening was put; empty when there was none.
  const std::filesystem::path& KeptAside() const { return keptAside_; }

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
  std::filesystem::path keptAside_;
  sqlite3* db_;
};

}  // namespace Engine
