/*
 * Runs 64 concurrent write transactions against one SQLite file, makes about two thirds of them
 * fail after their first insert, and checks what is left. Failures must reach the thread that
 * caused them and take that thread's insert along. The rows are counted through the same handle,
 * then read again through a newly opened one.
 */
#include "webapi/Database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes from many threads share transactions: each must still stand or fall alone, and a write
// that returned is there for the next reader and for the next process.
TEST(SqliteDatabase, ConcurrentWritesCommitOrRollBackEachOnItsOwn) {
  const auto dir = std::filesystem::temp_directory_path() / ("cuehall-sqlite-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "db.sqlite3").string();
  {
    auto db = WebApi::OpenSqlite(path);
    db->Transact(true, [](WebApi::Session& s) { s.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, who TEXT)"); });
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int n = 0; n < 64; ++n) {
      threads.emplace_back([&, n] {
        try {
          db->Transact(true, [n](WebApi::Session& s) {
            s.Exec("INSERT INTO t (id, who) VALUES ($1, $2)", {WebApi::P(n), WebApi::P("w" + std::to_string(n))});
            // For n from 0 to 63, 22 values divide by 3 and throw here, 21 leave 1 and repeat
            // their key below, and 21 leave 2 and commit.
            if (n % 3 == 0) throw std::runtime_error("refused after its insert");
            if (n % 3 == 1) s.Exec("INSERT INTO t (id, who) VALUES ($1, 'again')", {WebApi::P(n)});  // a constraint fails
          });
        } catch (const std::runtime_error&) {
          // Counts both kinds of failure: 22 + 21 = 43.
          ++refused;
        }
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), 43) << "22 refusals and 21 failed statements reach their own callers";
    int64_t count = -1;
    db->Transact(false, [&](WebApi::Session& s) { count = std::stoll(*s.Exec("SELECT COUNT(*) FROM t")[0][0]); });
    EXPECT_EQ(count, 21) << "only the writes that finished are stored";
  }
  // The first handle was closed at the end of the block above, so these rows come from the file.
  auto reopened = WebApi::OpenSqlite(path);
  std::vector<WebApi::Row> rows;
  reopened->Transact(false, [&](WebApi::Session& s) { rows = s.Exec("SELECT id FROM t ORDER BY id"); });
  ASSERT_EQ(rows.size(), 21u);
  for (const auto& row : rows) EXPECT_EQ(std::stoi(*row[0]) % 3, 2) << *row[0];
  // Closes the database before its directory is deleted.
  reopened.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
