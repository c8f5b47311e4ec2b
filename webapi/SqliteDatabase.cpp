#include "webapi/Database.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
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

  sqlite3* Handle() const { return db_; }

  /// A statement without parameters or rows (BEGIN, COMMIT, ...), prepared once.
  void Run(const std::string& sql) { Exec(sql, {}); }
  /// Ends whatever transaction is open; quiet when none is.
  void RollBack() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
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

/// Readers and writers apart. Readers take a connection of their own from a pool and never wait
/// for a writer (WAL). Writes go to one writer thread, which runs every write queued meanwhile in
/// one transaction, each inside a savepoint of its own (a write that fails or refuses rolls back
/// alone), and commits them with one sync of the log: `synchronous=FULL`, so that a write is on
/// disk before its caller hears it succeeded, at the cost of one sync per batch rather than per
/// write. The log is copied into the database (checkpointed) by a thread of its own, so that no
/// writer waits for that either.
class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string path) : path_(std::move(path)) {
    auto writer = std::make_unique<SqliteConnection>(path_);  // fails now, not at the first request
    writer->Plain("PRAGMA synchronous=FULL");
    writer->Plain("PRAGMA wal_autocheckpoint=0");
    sqlite3_wal_hook(writer->Handle(), &SqliteDatabase::OnWalCommit, this);
    checkpointer_ = std::make_unique<SqliteConnection>(path_);
    checkpointer_->Plain("PRAGMA wal_autocheckpoint=0");
    writerThread_ = std::thread([this, c = std::move(writer)]() mutable { WriteLoop(*c); });
    checkpointThread_ = std::thread([this] { CheckpointLoop(); });
  }
  ~SqliteDatabase() override {
    {
      std::lock_guard lock(queueMutex_);
      stopping_ = true;
    }
    queued_.notify_all();
    writerThread_.join();  // every write queued is finished first
    {
      std::lock_guard lock(checkpointMutex_);
      checkpointStop_ = true;
    }
    checkpointWanted_.notify_all();
    checkpointThread_.join();
  }

  void Transact(bool write, const std::function<void(Session&)>& work) override {
    if (write) {
      Write(work);
    } else {
      Read(work);
    }
  }

  std::string Kind() const override { return "sqlite"; }

 private:
  struct Job {
    const std::function<void(Session&)>* work = nullptr;
    std::exception_ptr error;
    bool done = false;
  };

  static bool Busy(const DatabaseError& e) {
    const std::string what = e.what();
    return what.find("locked") != std::string::npos || what.find("busy") != std::string::npos;
  }

  void Read(const std::function<void(Session&)>& work) {
    std::unique_ptr<SqliteConnection> c = Acquire();
    for (int attempt = 0;; ++attempt) {
      try {
        c->Run("BEGIN");
        SqliteSession session(*c);
        work(session);
        c->Run("COMMIT");
        break;
      } catch (const DatabaseError& e) {
        c->RollBack();
        if (!Busy(e) || attempt >= 20) {
          Release(std::move(c));
          throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt));
      } catch (...) {
        c->RollBack();
        Release(std::move(c));
        throw;
      }
    }
    Release(std::move(c));
  }

  void Write(const std::function<void(Session&)>& work) {
    Job job;
    job.work = &work;
    {
      std::unique_lock lock(queueMutex_);
      queue_.push_back(&job);
      queued_.notify_one();
      finished_.wait(lock, [&] { return job.done; });
    }
    if (job.error) std::rethrow_exception(job.error);
  }

  void WriteLoop(SqliteConnection& c) {
    std::vector<Job*> batch;
    for (;;) {
      {
        std::unique_lock lock(queueMutex_);
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        batch.assign(queue_.begin(), queue_.end());
        queue_.clear();
      }
      RunBatch(c, batch);
      {
        std::lock_guard lock(queueMutex_);
        for (Job* job : batch) job->done = true;
      }
      finished_.notify_all();
    }
  }

  void RunBatch(SqliteConnection& c, const std::vector<Job*>& batch) {
    const auto failAll = [&](const std::exception_ptr& error) {
      for (Job* job : batch) {
        if (!job->error) job->error = error;
      }
    };
    // Another process on the same file may hold the write lock: the busy time-out waits for it,
    // and a few more tries after that.
    for (int attempt = 0;; ++attempt) {
      try {
        c.Run("BEGIN IMMEDIATE");
        break;
      } catch (const DatabaseError& e) {
        if (!Busy(e) || attempt >= 5) {
          failAll(std::current_exception());
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt));
      }
    }
    SqliteSession session(c);
    try {
      for (Job* job : batch) {
        c.Run("SAVEPOINT one_write");
        try {
          (*job->work)(session);
        } catch (...) {
          job->error = std::current_exception();
          c.Run("ROLLBACK TO one_write");
        }
        c.Run("RELEASE one_write");
      }
      c.Run("COMMIT");
    } catch (const DatabaseError&) {
      // The transaction itself failed (disk full, I/O): none of the batch is stored.
      c.RollBack();
      for (Job* job : batch) job->error = std::current_exception();
    }
  }

  static int OnWalCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) static_cast<SqliteDatabase*>(self)->WantCheckpoint();
    return SQLITE_OK;
  }
  void WantCheckpoint() {
    {
      std::lock_guard lock(checkpointMutex_);
      checkpointDue_ = true;
    }
    checkpointWanted_.notify_one();
  }
  void CheckpointLoop() {
    for (;;) {
      {
        std::unique_lock lock(checkpointMutex_);
        checkpointWanted_.wait(lock, [&] { return checkpointStop_ || checkpointDue_; });
        if (checkpointStop_) break;
        checkpointDue_ = false;
      }
      // Passive: copies what no reader still needs, never blocks a reader or the writer.
      sqlite3_wal_checkpoint_v2(checkpointer_->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    checkpointer_.reset();
  }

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

  /// The log's size (in pages) past which it is copied into the database: SQLite's own default.
  static constexpr int kCheckpointPages = 1000;

  std::string path_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqliteConnection>> free_;

  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::condition_variable finished_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::thread writerThread_;

  std::unique_ptr<SqliteConnection> checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool checkpointDue_ = false;
  bool checkpointStop_ = false;
  std::thread checkpointThread_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace WebApi
