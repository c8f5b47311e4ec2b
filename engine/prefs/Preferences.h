#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace Engine {

/// The preferences database cannot be opened or written; the message names the file.
class PreferencesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  PreferencesError(const std::filesystem::path& file, const std::string& what, const std::string& cause)
      : std::runtime_error("preferences database " + file.string() + ": " + what + ": " + cause),
        file_(file),
        cause_(cause) {}

  /// The database file, when the failure is about one that was open.
  const std::filesystem::path& File() const { return file_; }
  /// SQLite's words for what went wrong ("database or disk is full").
  const std::string& Cause() const { return cause_; }

 private:
  std::filesystem::path file_;
  std::string cause_;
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
  /// True when the file could be opened for reading only (write-protected): every write will fail.
  bool ReadOnly() const;
  /// Where an unreadable file found at opening was put; empty when there was none.
  const std::filesystem::path& KeptAside() const { return keptAside_; }

  bool HasKey(const std::string& key) const;
  std::optional<std::string> Get(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  std::vector<std::string> Keys() const;
  /// Lets the file grow to at most `pages` database pages from now on (SQLite's max_page_count;
  /// 0 takes the limit away): a write that needs more fails as on a full disk.
  void LimitPages(int64_t pages);
  /// The pages the file holds now.
  int64_t PageCount() const;
  /// Writes every pair, or none of them: one transaction.
  void SetStrings(const std::vector<std::pair<std::string, std::string>>& values);

  /// Every write made while it is open (through any caller of this store) is committed together
  /// by Commit(), or not at all: leaving the scope without Commit(), or a failed Commit(), rolls
  /// all of them back. One opened inside another joins it; only the outermost commits.
  class Transaction {
   public:
    explicit Transaction(Preferences& prefs);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    /// Throws PreferencesError (and rolls back) when the writes cannot be made lasting.
    void Commit();

   private:
    Preferences& prefs_;
    bool outer_ = false;
    bool done_ = false;
  };

 private:
  void Execute(const char* sql, const std::string* a, const std::string* b) const;
  [[noreturn]] void Fail(const std::string& what) const;

  std::filesystem::path file_;
  std::filesystem::path keptAside_;
  sqlite3* db_;
  int transactionDepth_ = 0;
  bool rollbackOnly_ = false;  ///< an inner transaction was left without commit
};

}  // namespace Engine
