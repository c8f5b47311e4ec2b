/*
 * Checks the helpers around the HTTP client: building an address with escaped parameters, a disk
 * cache of texts with an expiry index, and content types chosen by file extension. The cache tests
 * replace its clock with a static counter, so expiry is tested to the second without waiting. Each
 * of them works in its own temporary directory.
 */
#include "server/HttpClientBuilder.h"
#include "server/SimpleCache.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

// With ignoreVid set, the vid parameter is dropped wherever it stands and leaves no stray
// separator: first or last, the result is ?a=1. When it is the only parameter, the question mark
// remains.
TEST(HttpClientBuilder, BuildsTheAddressFromBasePathsAndParameters) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> params;
    bool ignoreVid;
    std::string expected;
  } cases[] = {
      {{}, false, "http://h:1/play/getRoomList"},
      {{{"a", "1"}, {"vid", "2"}}, false, "http://h:1/play/getRoomList?a=1&vid=2"},
      {{{"a", "1"}, {"vid", "2"}}, true, "http://h:1/play/getRoomList?a=1"},
      {{{"vid", "2"}, {"a", "1"}}, true, "http://h:1/play/getRoomList?a=1"},
      {{{"vid", "2"}}, true, "http://h:1/play/getRoomList?"},
      // Values are escaped: a value cannot add parameters or change the path.
      {{{"userId", "1&type=9"}, {"name", "Bo Li/è"}}, false,
       "http://h:1/play/getRoomList?userId=1%26type%3D9&name=Bo%20Li%2F%C3%A8"},
  };
  for (const Case& c : cases) {
    HttpClientBuilder builder("http://h:1");
    builder.Path("play/getRoomList");
    for (const auto& [k, v] : c.params) builder.Param(k, v);
    EXPECT_EQ(builder.Build(c.ignoreVid), c.expected);
  }
}

class SimpleCacheTest : public ::testing::Test {
 protected:
  static int64_t Now() { return now; }
  SimpleCache Make() {
    SimpleCache cache(dir.Path());
    cache.now = &Now;
    return cache;
  }
  // Shared by all tests of the fixture and never reset, so expected expiry times are written
  // relative to it.
  static inline int64_t now = 1'700'000'000;
  TestSupport::TempDir dir;
};

TEST_F(SimpleCacheTest, AnEntryIsLiveUpToItsExpirySecondAndForcedReadsIgnoreIt) {
  SimpleCache cache = Make();
  // A lifetime of 0 puts the expiry at the current second. The text reads back with a newline
  // added.
  cache.SaveCache("k", "text", 0);
  EXPECT_EQ(cache.ReadCache("k", false), "text\n") << "expiry equal to now is still live";
  ++now;
  EXPECT_TRUE(cache.isCacheExpiredOrNotExit("k"));
  EXPECT_EQ(cache.ReadCache("k", false), std::nullopt);
  EXPECT_EQ(cache.ReadCache("k", true), "text\n");
  // Expiry times past 2038 survive a reload.
  cache.SaveCache("far", "later", int64_t{4'000'000'000});
  // A second cache on the same folder has only the files to go by, so this checks the index as
  // written to disk.
  SimpleCache again = Make();
  EXPECT_EQ(again.Index().at("far"), now + 4'000'000'000);
  EXPECT_FALSE(again.isCacheExpiredOrNotExit("far"));
}

TEST_F(SimpleCacheTest, PastAThousandEntriesTheEarliestExpiryGoesFirst) {
  SimpleCache cache = Make();
  // Room is made before an entry is added, and only once the index is past 1000, so these 1001
  // saves evict nothing.
  for (int i = 0; i < 1001; ++i) cache.SaveCache("k" + std::to_string(i), "x", 1000 + i);
  cache.SaveCache("first-to-go?", "x", 5);  // 1001 indexed: evicts k0, then adds this one
  EXPECT_EQ(cache.Index().count("k0"), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "HttpCache" / SimpleCache::FileName("k0")));
  EXPECT_EQ(cache.Index().size(), 1001u);
  // The entry with lifetime 5 goes although it is the newest: expiry decides, not age.
  cache.SaveCache("next", "x", 5000);
  EXPECT_EQ(cache.Index().count("first-to-go?"), 0u);
}

TEST_F(SimpleCacheTest, EmptyDataIsIndexedWithoutAFileAndNamesStayInTheFolder) {
  SimpleCache cache = Make();
  cache.SaveCache("empty", "", 60);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "HttpCache" / SimpleCache::FileName("empty")));
  const auto index = nlohmann::json::parse(std::ifstream(dir.Path() / "HttpCache" / "dic"));
  EXPECT_EQ(index["caches"]["empty"], now + 60);
  // "?" "?" ">" is "Pz8+" in the standard alphabet, "???" "Pz8/": a "/" would leave the folder.
  EXPECT_EQ(SimpleCache::FileName(std::string("??") + ">"), "Pz8-");
  EXPECT_EQ(SimpleCache::FileName(std::string("??") + "?"), "Pz8_");
  // Permanent texts stay out of the index, so they have no expiry there.
  cache.SavePermanent("perm", "kept");
  EXPECT_EQ(cache.ReadPermanent("perm"), "kept\n");
  EXPECT_EQ(cache.Index().count("perm"), 0u);
  EXPECT_TRUE(cache.ClearCache("empty"));
  EXPECT_TRUE(cache.isCacheExpiredOrNotExit("empty"));
}

// The extension is matched without regard to case. No extension gives an empty type, while one
// that is not known, such as gif here, gives the generic binary type.
TEST(ContentTypeUtil, KnowsPicturesByExtension) {
  EXPECT_EQ(ContentTypeUtil::GetFileContentType(""), "");
  EXPECT_EQ(ContentTypeUtil::GetFileContentType("/a/b/noext"), "");
  EXPECT_EQ(ContentTypeUtil::GetFileContentType("face.JPG"), "image/jpeg");
  EXPECT_EQ(ContentTypeUtil::GetFileContentType("x/face.png"), "image/png");
  EXPECT_EQ(ContentTypeUtil::GetFileContentType("a.gif"), "application/octet-stream");
}

}  // namespace
