/*
 * Exercises a store of texts by key that lives in an SQLite file, with the stress on what survives
 * when something goes wrong. Each test works in its own temporary folder and often closes and
 * reopens the same file to see what really reached the disk. Process death is imitated by a forked
 * child that leaves through _exit, and damage by overwriting parts of a closed file. The
 * transaction tests then check that grouped writes appear together or not at all.
 */
#include "engine/prefs/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Engine::Preferences;
using Engine::PreferencesError;

TEST(Preferences, StoresTextByKey) {
  TestSupport::TempDir dir;
  auto prefs = Preferences::Open(dir / "prefs.sqlite3");
  EXPECT_FALSE(prefs->HasKey("PLAYER_DATA_KEY"));
  EXPECT_EQ(prefs->GetString("PLAYER_DATA_KEY", "none"), "none");
  // The text mixes non-ASCII characters, double quotes and a single quote. The single quote would
  // end an SQL literal if the value were pasted into a statement.
  const std::string record = R"({"name":"玩家","coin":100, "quote":"it's"})";
  prefs->SetString("PLAYER_DATA_KEY", record);
  prefs->SetString("SETTING_DATA_KEY", "");
  EXPECT_EQ(prefs->GetString("PLAYER_DATA_KEY"), record);
  EXPECT_TRUE(prefs->HasKey("SETTING_DATA_KEY")) << "an empty text is a value, not an absence";
  prefs->SetString("PLAYER_DATA_KEY", "v2");
  EXPECT_EQ(prefs->GetString("PLAYER_DATA_KEY"), "v2");
  EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"PLAYER_DATA_KEY", "SETTING_DATA_KEY"}));
  prefs->DeleteKey("PLAYER_DATA_KEY");
  EXPECT_FALSE(prefs->HasKey("PLAYER_DATA_KEY"));
}

TEST(Preferences, EveryWriteSurvivesTheProcessDyingRightAfterIt) {
  TestSupport::TempDir dir;
  const auto file = dir.Path() / "prefs.sqlite3";
  // The fork comes before any store is opened, as an SQLite connection must not be carried over
  // into a child process. The child opens its own, and the parent opens the file only after the
  // child has ended.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto prefs = Preferences::Open(file);
    prefs->SetString("GetRoomList_Key", "[1,2,3]");
    _exit(0);  // no destructors, no clean close: as if killed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Holds only if the child ended through an exit; one stopped by a signal fails here, before the
  // file is examined.
  ASSERT_TRUE(WIFEXITED(status));
  auto prefs = Preferences::Open(file);
  EXPECT_EQ(prefs->GetString("GetRoomList_Key"), "[1,2,3]");
}

TEST(Preferences, ADatabaseThatCannotBeOpenedIsAnErrorNamingTheFile) {
  TestSupport::TempDir dir;
  const auto isADirectory = dir.Path() / "folder.sqlite3";
  // A folder at the file's path makes opening fail without there being a damaged database, so this
  // must end in an error and not in the set-aside path tested further down.
  std::filesystem::create_directories(isADirectory);
  try {
    Preferences::Open(isADirectory);
    ADD_FAILURE() << isADirectory << " should not open";
  } catch (const PreferencesError& e) {
    EXPECT_NE(std::string(e.what()).find(isADirectory.string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(std::filesystem::is_directory(isADirectory)) << "a folder is not moved aside";
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Overwrites `length` bytes of `file` from `offset` with bytes that are no database.
void Scribble(const std::filesystem::path& file, std::streamoff offset, size_t length) {
  // Opening for both reading and writing keeps the existing bytes, but it fails if the file does
  // not exist. Callers must create the file first.
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(offset);
  std::string noise(length, '\0');
  // A fixed formula keeps the damage identical on every run. The bytes begin 13, 151, which cannot
  // be taken for the text that opens an SQLite file.
  for (size_t i = 0; i < length; ++i) noise[i] = static_cast<char>((i * 7919u + 13u) % 251u);
  out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

/// The corrupt copies beside `file`, oldest name first.
std::vector<std::filesystem::path> CopiesAside(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0) copies.push_back(entry.path());
  }
  // directory_iterator gives no particular order, so the names are sorted to make the result
  // repeatable.
  std::sort(copies.begin(), copies.end());
  return copies;
}

TEST(Preferences, AnUnreadableDatabaseIsKeptAsideAndAFreshOneTakesItsPlace) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
  };
  const auto filled = [](const std::filesystem::path& file) {
    // The store closes when this lambda returns, so the file is complete before it is measured and
    // damaged. The values alone come to 200 * 100 = 20,000 bytes, enough to spread over several
    // database pages.
    auto prefs = Preferences::Open(file);
    for (int i = 0; i < 200; ++i) prefs->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  };
  const Case cases[] = {
      {"random bytes", [](const auto& file) { std::ofstream{file}; Scribble(file, 0, 4096); }},
      {"first half overwritten", [&](const auto& file) { filled(file); Scribble(file, 0, std::filesystem::file_size(file) / 2); }},
      {"second half overwritten", [&](const auto& file) {
         filled(file);
         const auto size = std::filesystem::file_size(file);
         // The start of the file, with its valid header, stays intact here, so checking the header
         // alone would miss the damage. The length is size - size / 2 so that an odd size is
         // covered to its last byte.
         Scribble(file, static_cast<std::streamoff>(size / 2), size - size / 2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite3";
    c.damage(file);
    // Read before Open, because Open moves the damaged file away and puts a new one under its
    // name.
    const std::string damaged = ReadAll(file);
    TestSupport::LogCapture log;
    auto prefs = Preferences::Open(file);
    ASSERT_FALSE(prefs->KeptAside().empty());
    // There must be exactly one copy in the folder, and it must be the one that KeptAside reports.
    EXPECT_EQ(CopiesAside(file), std::vector<std::filesystem::path>{prefs->KeptAside()});
    EXPECT_EQ(ReadAll(prefs->KeptAside()), damaged) << "the copy is the file as it was found";
    EXPECT_TRUE(log.Contains(prefs->KeptAside().string())) << "the log says where the copy went";
    EXPECT_TRUE(prefs->Keys().empty());
    prefs->SetString("PLAYER_DATA_KEY", "{}");
    EXPECT_EQ(prefs->GetString("PLAYER_DATA_KEY"), "{}");
  }
}

TEST(Preferences, AnEarlierCopyKeptAsideIsNeverOverwritten) {
  TestSupport::TempDir dir;
  const auto file = dir.Path() / "prefs.sqlite3";
  for (const std::string text : {"first garbage", "second garbage", "third garbage"}) {
    // From the second pass on, this overwrites the fresh database that the previous Open left
    // behind. That store was a temporary and is already closed by then.
    std::ofstream(file, std::ios::trunc) << text << std::string(2000, '#');
    EXPECT_FALSE(Preferences::Open(file)->KeptAside().empty());
  }
  const auto copies = CopiesAside(file);
  ASSERT_EQ(copies.size(), 3u) << "three damaged files within a second, three copies";
  std::set<std::string> texts;
  // Six characters are enough to tell the three texts apart. "first" has only five letters, hence
  // the space in the expected set.
  for (const auto& copy : copies) texts.insert(ReadAll(copy).substr(0, 6));
  EXPECT_EQ(texts, (std::set<std::string>{"first ", "second", "third "}));
  EXPECT_TRUE(Preferences::Open(file)->KeptAside().empty()) << "a sound database is left where it is";
}

TEST(Preferences, AScratchStoreKeepsWhatItWasGivenWithinTheRun) {
  TestSupport::TempDir dir;
  auto prefs = Preferences::Open(dir.Path() / "prefs.sqlite3", Preferences::Durability::Scratch);
  prefs->SetString("SETTING_DATA_KEY", "{\"isMusic\":true}");
  EXPECT_EQ(prefs->GetString("SETTING_DATA_KEY"), "{\"isMusic\":true}");
  // Closes the store properly before it is opened again with the default durability. The test
  // promises nothing about a scratch store whose process is killed.
  prefs.reset();
  EXPECT_EQ(Preferences::Open(dir.Path() / "prefs.sqlite3")->GetString("SETTING_DATA_KEY"), "{\"isMusic\":true}");
}

TEST(Preferences, ATransactionKeepsAllOfItsWritesOrNone) {
  TestSupport::TempDir dir;
  const auto file = dir.Path() / "prefs.sqlite3";
  {
    auto prefs = Preferences::Open(file);
    prefs->SetString("coins", "500");
    {
      Preferences::Transaction outer(*prefs);
      prefs->SetString("coins", "502");
      {
        Preferences::Transaction inner(*prefs);  // joins the outer one
        prefs->SetString("rack", "new");
        // Committing the inner transaction does not make its write final, since the outer one
        // decides. The outer one ends without Commit, so coins goes from 502 back to 500 and rack
        // disappears.
        inner.Commit();
      }
      // Left without Commit (an exception on the way out): both writes go.
    }
    EXPECT_EQ(prefs->GetString("coins"), "500");
    EXPECT_FALSE(prefs->HasKey("rack"));

    prefs->SetStrings({{"coins", "504"}, {"rack", "newer"}});
    EXPECT_EQ(prefs->GetString("rack"), "newer");
  }
  // Killed inside a transaction: the next open finds the state before it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto prefs = Preferences::Open(file);
    Preferences::Transaction transaction(*prefs);
    prefs->SetString("coins", "999");
    prefs->SetString("rack", "half");
    // _exit skips the destructor of the transaction, so nothing undoes the writes in the child.
    // The next Open must discard them itself and find 504, not 999.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  auto prefs = Preferences::Open(file);
  EXPECT_EQ(prefs->GetString("coins"), "504");
  EXPECT_EQ(prefs->GetString("rack"), "newer");
}

}  // namespace
