/*
 * Runs units of work against PostgreSQL through libpqxx, each in its own transaction on a
 * connection borrowed from a pool. Transact takes a free connection or opens one, hands the
 * callback a session, commits and gives the connection back. After a dropped connection, a
 * serialization failure or a deadlock it runs the callback again from the start, so callbacks have
 * to reset what they collect. The mutex guards only the list of free connections, so transactions
 * on different threads run side by side.
 */
#include "webapi/Database.h"

#include <pqxx/pqxx>

#include <chrono>
#include <mutex>
#include <thread>

namespace WebApi {

namespace {

class PostgresSession final : public Session {
 public:
  explicit PostgresSession(pqxx::work& w) : w_(w) {}
  std::vector<Row> Exec(const std::string& sql, const Params& params) override {
    std::vector<const char*> raw;
    raw.reserve(params.size());
    // A missing value becomes a null pointer, which is sent as SQL NULL. The pointers borrow from
    // params, which outlives the call.
    for (const Param& p : params) raw.push_back(p ? p->c_str() : nullptr);
    const pqxx::result result = w_.exec_params(sql, pqxx::prepare::make_dynamic_params(raw));
    std::vector<Row> rows;
    rows.reserve(result.size());
    for (const auto& r : result) {
      Row row;
      for (const auto& field : r) {
        // NULL stays distinct from an empty text: the first gives an empty optional, the second an
        // optional holding an empty string.
        if (field.is_null()) {
          row.emplace_back();
        } else {
          row.emplace_back(std::string(field.c_str(), field.size()));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  pqxx::work& w_;
};

class PostgresDatabase final : public Database {
 public:
  // Connecting once here makes a bad address fail at construction, and the connection then waits
  // in the pool for the first transaction.
  explicit PostgresDatabase(std::string url) : url_(std::move(url)) { Release(Connect()); }

  void Transact(bool, const std::function<void(Session&)>& work) override {
    // A dropped connection gets three tries in all, a serialization failure or a deadlock
    // twenty-one.
    for (int attempt = 0;; ++attempt) {
      std::unique_ptr<pqxx::connection> c;
      try {
        c = Acquire();
        {
          // The inner block ends the transaction object before the connection goes back to the
          // pool. When something throws, unwinding does the same before a handler runs, so a
          // connection is not pooled with a transaction open on it.
          pqxx::work w(*c);
          PostgresSession session(w);
          work(session);
          w.commit();
        }
        Release(std::move(c));
        return;
      } catch (const pqxx::broken_connection& e) {
        // Dropped: a fresh connection next time.
        if (attempt >= 2) throw DatabaseError(e.what());
      } catch (const pqxx::serialization_failure& e) {
        if (c) Release(std::move(c));
        if (attempt >= 20) throw DatabaseError(e.what());
        // The pause grows with each try, from 1 ms after the first failure to 20 ms after the
        // twentieth, to let the competing transactions finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt));
      } catch (const pqxx::deadlock_detected& e) {
        if (c) Release(std::move(c));
        if (attempt >= 20) throw DatabaseError(e.what());
      } catch (const pqxx::sql_error& e) {
        if (c) Release(std::move(c));
        throw DatabaseError(e.what());
      } catch (...) {
        // Exceptions of the callback's own pass through unchanged after the rollback, which lets a
        // caller throw to undo its work.
        if (c && c->is_open()) Release(std::move(c));
        throw;
      }
    }
  }

  std::string Kind() const override { return "postgres"; }

 private:
  std::unique_ptr<pqxx::connection> Connect() {
    try {
      return std::make_unique<pqxx::connection>(url_);
    } catch (const std::exception& e) {
      throw DatabaseError(std::string("cannot connect to PostgreSQL: ") + e.what());
    }
  }
  std::unique_ptr<pqxx::connection> Acquire() {
    {
      std::lock_guard lock(mutex_);
      // Connections found closed are dropped on the way, until an open one turns up or the list is
      // empty. The lock ends before Connect, so a slow connection attempt does not hold up other
      // threads.
      while (!free_.empty()) {
        auto c = std::move(free_.back());
        free_.pop_back();
        if (c->is_open()) return c;
      }
    }
    return Connect();
  }
  void Release(std::unique_ptr<pqxx::connection> c) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(c));
  }

  std::string url_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<pqxx::connection>> free_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) { return std::make_unique<PostgresDatabase>(url); }

}  // namespace WebApi
