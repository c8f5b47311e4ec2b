/*
 * Checks the loader that fills a struct of function pointers from a shared library, given file
 * names to try. Each list of entry points is a macro used twice, to declare the struct's members
 * and to build the binding given to OpenTable, so the two cannot drift apart. The tests cover a
 * later file opening, the program's own functions standing in, and an entry point found nowhere.
 */
#include "engine/core/SharedLibrary.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

// Declared only: no library anywhere defines it.
extern "C" int cuehall_no_such_entry_point(void);

namespace {

#define SQLITE_ENTRIES(X) X(sqlite3_libversion_number) X(sqlite3_libversion)
struct SqliteTable {
  SQLITE_ENTRIES(CUEHALL_LIBRARY_ENTRY)
};

// One entry exists and one does not, so a table that could be only partly filled must count as a
// failure.
#define MISSING_ENTRIES(X) X(sqlite3_libversion_number) X(cuehall_no_such_entry_point)
struct MissingTable {
  MISSING_ENTRIES(CUEHALL_LIBRARY_ENTRY)
};

TEST(SharedLibraryTest, TheFirstFileThatOpensFillsTheTable) {
  const auto table = Engine::SharedLibrary::OpenTable<SqliteTable>(
      "SQLite", {"libcuehall-not-there.so.1", "libsqlite3.so.0"},
      CUEHALL_LIBRARY_BIND_ALL(SQLITE_ENTRIES));
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->sqlite3_libversion_number(), sqlite3_libversion_number());
  EXPECT_STREQ(table->sqlite3_libversion(), sqlite3_libversion());
}

TEST(SharedLibraryTest, WithNoFileTheProgramsOwnEntryPointsStandIn) {
  // A build that links the library in: this test program links SQLite.
  const auto table = Engine::SharedLibrary::OpenTable<SqliteTable>(
      "SQLite", {"libcuehall-not-there.so.1"},
      CUEHALL_LIBRARY_BIND_ALL(SQLITE_ENTRIES));
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->sqlite3_libversion_number(), sqlite3_libversion_number());
}

TEST(SharedLibraryTest, AMissingLibraryOrEntryPointIsNoneWithOneClearError) {
  TestSupport::LogCapture log;
  const auto table = Engine::SharedLibrary::OpenTable<MissingTable>(
      "the test library", {"libcuehall-not-there.so.1"},
      CUEHALL_LIBRARY_BIND_ALL(MISSING_ENTRIES));
  EXPECT_FALSE(table.has_value());
  // Exactly one line is allowed, so the three details checked below must all be in it.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("the test library is not available"));
  EXPECT_TRUE(log.Contains("libcuehall-not-there.so.1")) << "names the file it looked for";
  EXPECT_TRUE(log.Contains("no cuehall_no_such_entry_point")) << "and the entry point it lacks";
}

}  // namespace
