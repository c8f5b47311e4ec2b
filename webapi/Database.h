#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace WebApi {

/// One statement parameter: text, or SQL NULL. Numbers travel as their decimal text; both
/// databases read them into the column's type.
using Param = std::optional<std::string>;
using Params = std::vector<Param>;
/// One result row: each column as text, or none for NULL.
using Row = std::vector<std::optional<std::string>>;

inline Param P(int64_t value) { return std::to_string(value); }
inline Param P(std::string value) { return value; }
inline Param P(const char* value) { return std::string(value); }

/// The statements of one transaction. SQL uses $1, $2, ... numbered in order of first use, which
/// both SQLite and PostgreSQL read.
class Session {
 public:
  virtual ~Session() = default;
  virtual std::vector<Row> Exec(const std::string& sql, const Params& params = {}) = 0;
};

/// Thrown for a failure of the database itself (not of the caller's input).
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A database reached from many request threads. Each Transact runs `work` in one transaction
/// on a connection of its own and commits when it returns; an exception rolls back and passes
/// on. A transaction that lost a race with another one (busy, serialization) is run again.
class Database {
 public:
  virtual ~Database() = default;
  /// `write` says the work changes something (SQLite then takes the write lock at the start, so
  /// two writers never deadlock upgrading).
  virtual void Transact(bool write, const std::function<void(Session&)>& work) = 0;
  /// "sqlite" or "postgres", for logs.
  virtual std::string Kind() const = 0;
};

/// SQLite in `path`: WAL, a busy time-out, one connection per worker.
std::unique_ptr<Database> OpenSqlite(const std::string& path);
/// PostgreSQL at `url` (a libpq connection string or URI); one connection per worker.
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace WebApi
