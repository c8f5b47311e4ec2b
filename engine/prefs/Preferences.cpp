#include "engine/prefs/Preferences.h"

#include <sqlite3.h>

namespace Engine {

namespace {

/// Finalizes a prepared statement on every path out.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw PreferencesError("cannot open preferences database " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db, 2000);
  auto prefs = std::make_unique<Preferences>(OpenKey(), file, db);
  // Reading the schema is where a file that is not a database shows itself.
  prefs->Execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                 nullptr, nullptr);
  return prefs;
}

Preferences::Preferences(OpenKey, std::filesystem::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}

Preferences::~Preferences() { sqlite3_close(db_); }

void Preferences::Fail(const std::string& what) const {
  throw PreferencesError("preferences database " + file_.string() + ": " + what + ": " + sqlite3_errmsg(db_));
}

void Preferences::Execute(const char* sql, const std::string* a, const std::string* b) const {
  Statement s;
  if (sqlite3_prepare_v2(db_, sql, -1, &s.stmt, nullptr) != SQLITE_OK) Fail("cannot prepare");
  if (a) BindText(s.stmt, 1, *a);
  if (b) BindText(s.stmt, 2, *b);
  // Outside an explicit transaction SQLite commits each statement before step returns.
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
    const int size = sqlite3_column_bytes(s.stmt, 0);
    return std::string(text ? text : "", static_cast<size_t>(size));
  }
  if (rc != SQLITE_DONE) Fail("cannot read");
  return std::nullopt;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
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

}  // namespace Engine
