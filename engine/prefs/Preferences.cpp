/*
 * Keeps string pairs in one SQLite table, with each change made through a prepared statement and
 * failures thrown as PreferencesError. Opening connects, creates the table and checks the file; a
 * file SQLite finds damaged is renamed and replaced by an empty database, while other open errors
 * are thrown. Reads and writes share one connection, and writes commit singly unless a Transaction
 * is alive. Transactions nest through a depth counter on the store: the outermost one talks to
 * SQLite, and an inner one left uncommitted makes the outer commit fail.
 */
#include "engine/prefs/Preferences.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <ctime>
#include <utility>

namespace Engine {

namespace {

/// Finalizes a prepared statement on every path out.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive the call. The
// explicit size keeps embedded zero bytes. Parameter indexes start at 1.
void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

/// An open, readied database, or why there is none.
struct OpenDatabase {
  sqlite3* db = nullptr;
  bool unreadable = false;  ///< the file is there but is not (or no longer) a database
  std::string error;

  OpenDatabase() = default;
  // The source is left with a null handle, which sqlite3_close ignores, so the connection is
  // closed once.
  OpenDatabase(OpenDatabase&& other) noexcept
      : db(std::exchange(other.db, nullptr)), unreadable(other.unreadable), error(std::move(other.error)) {}
  OpenDatabase& operator=(OpenDatabase&&) = delete;
  ~OpenDatabase() { sqlite3_close(db); }
  // Hands the connection to the caller, who must close it; the destructor then has nothing to do.
  sqlite3* Release() { return std::exchange(db, nullptr); }

  /// Records a failed step; false so that callers can return it.
  bool Failed(int rc) {
    // The low byte of an extended result code is the primary one: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    unreadable = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    // The message belongs to the connection, so it is copied before the close.
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    db = nullptr;
    return false;
  }
};

/// Opens `file` and readies its table. A damaged file may open and even hold a readable
/// schema, so the quick integrity check is what finds a half-overwritten one.
OpenDatabase Connect(const std::filesystem::path& file, Preferences::Durability durability) {
  OpenDatabase c;
  // SQLite can hand back a connection even when opening fails, which is why the error path goes
  // through Failed to close it. A file that is no database may pass here and be found out by the
  // first statement that reads it.
  int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    c.Failed(rc);
    return c;
  }
  // Waits up to 2000 ms for another connection's lock before reporting busy.
  sqlite3_busy_timeout(c.db, 2000);
  if (durability == Preferences::Durability::Scratch) {
    // A scratch store is deleted after the run: waiting for the disk buys nothing.
    rc = sqlite3_exec(c.db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      c.Failed(rc);
      return c;
    }
  }
  rc = sqlite3_exec(c.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    c.Failed(rc);
    return c;
  }
  std::string verdict;
  rc = sqlite3_exec(
      c.db, "PRAGMA quick_check(1)",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        // Zero lets the query go on; any other value would abort it with an error.
        return 0;
      },
      &verdict, nullptr);
  if (rc != SQLITE_OK) {
    c.Failed(rc);
  } else if (verdict != "ok") {
    // The check itself ran without an error, so the corrupt code is supplied by hand to mark the
    // file unreadable. The verdict then replaces the message, which would not describe the damage.
    c.Failed(SQLITE_CORRUPT);
    c.error = verdict;
  }
  return c;
}

/// Renames `file` (with the journal files SQLite keeps beside it, which belong to it) to the
/// first free "<file>.corrupt-<unix time>[-n]"; returns the new name.
std::filesystem::path KeepAside(const std::filesystem::path& file) {
  const std::string base = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
  std::filesystem::path aside = base;
  // If the plain name is taken, the suffixes tried are -2, -3 and so on.
  for (int n = 2; std::filesystem::exists(aside); ++n) aside = base + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec) throw PreferencesError("cannot keep the unreadable preferences database " + file.string() + " aside: " + ec.message());
  // A journal left under the old name could be taken for the new database's own and replayed into
  // it. Errors here do not stop the opening.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::filesystem::path sibling = file.string() + suffix;
    if (std::filesystem::exists(sibling, ec)) std::filesystem::rename(sibling, aside.string() + suffix, ec);
  }
  return aside;
}

}  // namespace

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& file, Durability durability) {
  std::error_code ec;
  // A failure here is not checked, because the open that follows fails and reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  OpenDatabase first = Connect(file, durability);
  if (first.db) return std::make_unique<Preferences>(OpenKey(), file, first.Release());
  // A locked or inaccessible file may be perfectly good, so it is left in place and the error is
  // thrown.
  if (!first.unreadable) throw PreferencesError("cannot open preferences database " + file.string() + ": " + first.error);

  // Connect has already closed its handle on failure, so the file is not held open here while it
  // is renamed.
  const std::filesystem::path aside = KeepAside(file);
  Log().warn("preferences database {} could not be read ({}): kept it aside as {} and started a fresh one",
             file.string(), first.error, aside.string());
  OpenDatabase fresh = Connect(file, durability);
  if (!fresh.db) throw PreferencesError("cannot open preferences database " + file.string() + ": " + fresh.error);
  auto prefs = std::make_unique<Preferences>(OpenKey(), file, fresh.Release());
  prefs->keptAside_ = aside;
  return prefs;
}

Preferences::Preferences(OpenKey, std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

Preferences::~Preferences() { sqlite3_close(db_); }

// The message is copied into the exception before unwinding finalizes the caller's statement.
void Preferences::Fail(const std::string& what) const {
  throw PreferencesError(file_, what, sqlite3_errmsg(db_));
}

// Null means that the statement has no such parameter; `a` binds to ?1 and `b` to ?2.
void Preferences::Execute(const char* sql, const std::string* a, const std::string* b) const {
  Statement s;
  if (sqlite3_prepare_v2(db_, sql, -1, &s.stmt, nullptr) != SQLITE_OK) Fail("cannot prepare");
  if (a) BindText(s.stmt, 1, *a);
  if (b) BindText(s.stmt, 2, *b);
  // Outside an explicit transaction SQLite commits each statement before step returns; inside
  // one (Transaction) it waits for the commit.
  if (sqlite3_step(s.stmt) != SQLITE_DONE) Fail("cannot write");
}

bool Preferences::HasKey(const std::string& key) const { return Get(key).has_value(); }

std::optional<std::string> Preferences::Get(const std::string& key) const {
  Statement s;
  if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &s.stmt, nullptr) != SQLITE_OK) {
    Fail("cannot prepare");
  }
  BindText(s.stmt, 1, key);
  const int rc = sqlite3_step(s.stmt);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    // Asked after the text, so that the size is that of the UTF-8 form just fetched.
    const int size = sqlite3_column_bytes(s.stmt, 0);
    return std::string(text ? text : "", static_cast<size_t>(size));
  }
  if (rc != SQLITE_DONE) Fail("cannot read");
  return std::nullopt;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
  // The fallback stands in for a missing key only; a stored empty string is returned as it is.
  return Get(key).value_or(fallback);
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  Execute("INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
          &key, &value);
}

void Preferences::DeleteKey(const std::string& key) { Execute("DELETE FROM prefs WHERE key = ?1", &key, nullptr); }

void Preferences::DeleteAll() { Execute("DELETE FROM prefs", nullptr, nullptr); }

std::vector<std::string> Preferences::Keys() const {
  Statement s;
  if (sqlite3_prepare_v2(db_, "SELECT key FROM prefs ORDER BY key", -1, &s.stmt, nullptr) != SQLITE_OK) {
    Fail("cannot prepare");
  }
  std::vector<std::string> keys;
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)));
  }
  if (rc != SQLITE_DONE) Fail("cannot read");
  return keys;
}

bool Preferences::ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

// Zero or a negative count replaces an earlier limit with the large constant. SQLite keeps the
// limit per connection and does not lower it below the current size.
void Preferences::LimitPages(int64_t pages) {
  const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages > 0 ? pages : 1073741823);
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail("cannot limit the size");
}

int64_t Preferences::PageCount() const {
  Statement s;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &s.stmt, nullptr) != SQLITE_OK) Fail("cannot prepare");
  if (sqlite3_step(s.stmt) != SQLITE_ROW) Fail("cannot read");
  return sqlite3_column_int64(s.stmt, 0);
}

// All or nothing: if one write throws, the transaction's destructor undoes the earlier ones. For a
// repeated key the last value wins. Within an outer transaction the values wait for that one's
// commit.
void Preferences::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
  Transaction transaction(*this);
  for (const auto& [key, value] : values) SetString(key, value);
  transaction.Commit();
}

Preferences::Transaction::Transaction(Preferences& prefs) : prefs_(prefs) {
  if (prefs_.transactionDepth_ == 0) {
    // IMMEDIATE: the write lock is taken now, so a busy database fails here, before any work.
    if (sqlite3_exec(prefs_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      prefs_.Fail("cannot begin a transaction");
    }
    outer_ = true;
    prefs_.rollbackOnly_ = false;
  }
  // Counted only after BEGIN has succeeded: a throwing constructor runs no destructor to count it
  // down again.
  ++prefs_.transactionDepth_;
}

Preferences::Transaction::~Transaction() {
  if (done_) return;
  --prefs_.transactionDepth_;
  if (!outer_) {
    // SQLite has one transaction for all levels, so an inner one cannot be undone alone. With
    // outer and inner open the depth is 2; dropping the inner gives 1 and sets this flag, and the
    // outer Commit then rolls everything back and throws.
    prefs_.rollbackOnly_ = true;
    return;
  }
  sqlite3_exec(prefs_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Preferences::Transaction::Commit() {
  if (done_) return;
  // Set before anything can throw, so the destructor neither lowers the depth again nor rolls back
  // twice.
  done_ = true;
  --prefs_.transactionDepth_;
  if (!outer_) return;
  if (prefs_.rollbackOnly_) {
    sqlite3_exec(prefs_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw PreferencesError(prefs_.file_, "cannot commit", "a part of the transaction was abandoned");
  }
  if (sqlite3_exec(prefs_.db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // Copied first, since the ROLLBACK below would overwrite the connection's message.
    const std::string cause = sqlite3_errmsg(prefs_.db_);
    // A failed COMMIT may leave the transaction open: nothing of it may stay.
    if (!sqlite3_get_autocommit(prefs_.db_)) sqlite3_exec(prefs_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw PreferencesError(prefs_.file_, "cannot commit", cause);
  }
}

}  // namespace Engine
