#include "webapi/Database.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>

namespace WebApi {

namespace {

bool IsInteger(const std::string& text, int64_t& number) {
  if (text.empty() || text.size() > 19) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && (text[0] != '0' || text.size() == 1);
}

class SqliteConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw DatabaseError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    Plain("PRAGMA journal_mode=WAL");
    Plain("PRAGMA synchronous=NORMAL");
    Plain("PRAGMA foreign_keys=ON");
  }
  ~SqliteConnection() {
    for (auto& [sql, statement] : cache_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  void Plain(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string why = error ? error : "unknown";
      sqlite3_free(error);
      throw DatabaseError(std::string(sql) + ": " + why);
    }
  }

  std::vector<Row> Exec(const std::string& sql, const Params& params) {
    sqlite3_stmt* statement = Prepare(sql);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const int count = sqlite3_bind_parameter_count(statement);
    if (count != static_cast<int>(params.size())) {
      throw DatabaseError("statement takes " + std::to_string(count) + " parameters, got " +
                          std::to_string(params.size()));
    }
    // $n is a named parameter to SQLite, numbered by first appearance: bind each by its name.
    for (int i = 0; i < count; ++i) {
      const int slot = sqlite3_bind_parameter_index(statement, ("$" + std::to_string(i + 1)).c_str());
      if (slot == 0) throw DatabaseError("statement has no parameter $" + std::to_string(i + 1) + ": " + sql);
      const Param& p = params[static_cast<size_t>(i)];
      int64_t number = 0;
      if (p && IsInteger(*p, number)) {
        // As a number, so that comparisons and LIMIT read it as one (a text '2' is not 2 to SQLite).
        sqlite3_bind_int64(statement, slot, number);
      } else if (p) {
        sqlite3_bind_text(statement, slot, p->data(), static_cast<int>(p->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(statement, slot);
      }
    }
    std::vector<Row> rows;
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(statement);
        throw DatabaseError(why);
      }
      Row row;
      const int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
          row.emplace_back();
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    return rows;
  }

 private:
  sqlite3_stmt* Prepare(const std::string& sql) {
    for (auto& [text, statement] : cache_) {
      if (text == sql) return statement;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
      throw DatabaseError(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    }
    cache_.emplace_back(sql, statement);
    return statement;
  }

  sqlite3* db_ = nullptr;
  std::vector<std::pair<std::string, sqlite3_stmt*>> cache_;
};

class SqliteSession final : public Session {
 public:
  explicit SqliteSession(SqliteConnection& c) : c_(c) {}
  std::vector<Row> Exec(const std::string& sql, const Params& params) override { return c_.Exec(sql, params); }

 private:
  SqliteConnection& c_;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string path) : path_(std::move(path)) {
    Release(std::make_unique<SqliteConnection>(path_));  // fails now, not at the first request
  }

  void Transact(bool write, const std::function<void(Session&)>& work) override {
    // SQLite has one writer at a time: writers of this process queue here rather than in
    // SQLite's busy handler, whose sleeps (up to 100 ms) would set the tail latency.
    std::unique_lock<std::mutex> writing(writeMutex_, std::defer_lock);
    if (write) writing.lock();
    std::unique_ptr<SqliteConnection> c = Acquire();
    for (int attempt = 0;; ++attempt) {
      try {
        c->Plain(write ? "BEGIN IMMEDIATE" : "BEGIN");
        SqliteSession session(*c);
        work(session);
        c->Plain("COMMIT");
        break;
      } catch (const DatabaseError& e) {
        try {
          c->Plain("ROLLBACK");
        } catch (const DatabaseError&) {
        }
        const std::string what = e.what();
        const bool busy = what.find("locked") != std::string::npos || what.find("busy") != std::string::npos;
        if (!busy || attempt >= 20) {
          Release(std::move(c));
          throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt));
      } catch (...) {
        try {
          c->Plain("ROLLBACK");
        } catch (const DatabaseError&) {
        }
        Release(std::move(c));
        throw;
      }
    }
    Release(std::move(c));
  }

  std::string Kind() const override { return "sqlite"; }

 private:
  std::unique_ptr<SqliteConnection> Acquire() {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        auto c = std::move(free_.back());
        free_.pop_back();
        return c;
      }
    }
    return std::make_unique<SqliteConnection>(path_);
  }
  void Release(std::unique_ptr<SqliteConnection> c) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(c));
  }

  std::string path_;
  std::mutex writeMutex_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqliteConnection>> free_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace WebApi
