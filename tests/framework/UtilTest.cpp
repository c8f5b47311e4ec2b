/*
 * Checks the small helpers: digests and Base64 against known values, the clock against the C
 * library, enumeration values, and delayed actions. Only the delayed actions need a runtime, whose
 * frames supply the time they wait for.
 */
#include "engine/core/Runtime.h"
#include "framework/util/AppUtil.h"
#include "framework/util/CoreExpansion.h"
#include "framework/util/TimeUtil.h"
#include "framework/util/Tools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(AppUtil, Md5SumMatchesTheReferenceDigests) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"金币不足", "d4a216b1e3d05cf15cc4e61f02f9d70d"},  // UTF-8 bytes, not a legacy code page
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppUtil::Md5Sum(c.text), c.digest) << c.text;
  }
}

TEST(AppUtil, Base64DecodeReadsUtf8AndRefusesGarbage) {
  EXPECT_EQ(AppUtil::Base64Decode("aGVsbG8="), "hello");
  EXPECT_EQ(AppUtil::Base64Decode("aGVsbG8h"), "hello!");
  // One "=" means the last group holds two bytes, and "==" in the next case means a single byte.
  EXPECT_EQ(AppUtil::Base64Decode("aGk="), "hi");
  EXPECT_EQ(AppUtil::Base64Decode("aA=="), "h");
  EXPECT_EQ(AppUtil::Base64Decode("6YeR5biB"), "金币");
  EXPECT_EQ(AppUtil::Base64Decode(""), "");
  // Three characters do not fill a group of four; in the next case the length fits but "$" is
  // outside the alphabet.
  EXPECT_THROW(AppUtil::Base64Decode("abc"), std::invalid_argument);
  EXPECT_THROW(AppUtil::Base64Decode("ab$="), std::invalid_argument);
}

TEST(TimeUtil, UnixTimeIsWholeSecondsNow) {
  // Read before the call under test, so it is a lower bound; the 2 s of room above allow for the
  // clock ticking over in between.
  const auto before = static_cast<int64_t>(std::time(nullptr));
  const int32_t now = TimeUtil::GetCurrentUnixTimeStamp();
  EXPECT_GE(now, before);
  EXPECT_LE(now, before + 2);
}

TEST(CoreExpansion, ValueIsTheEnumerationsInteger) {
  enum class Layer { Bottom = 0, Pop = 300 };
  EXPECT_EQ(CoreExpansion::Value(Layer::Pop), 300);
  EXPECT_EQ(CoreExpansion::Value(Layer::Bottom), 0);
}

TEST(Tools, WaitForSecondsRunsTheActionLaterAndCanBeCancelled) {
  Engine::Runtime runtime;
  int ran = 0;
  Engine::StartRoutine(Tools::WaitForSeconds(0.0f, [&] { ++ran; }));
  EXPECT_EQ(ran, 0) << "never at once, even for 0 s";
  runtime.Frame(1.0 / 60);
  EXPECT_EQ(ran, 1);

  // 0.1 s is about six frames. The routine is stopped after one, and the 20 frames that follow,
  // about 0.33 s, would have been enough for it to fire.
  auto handle = Engine::StartRoutine(Tools::WaitForSeconds(0.1f, [&] { ++ran; }));
  runtime.Frame(1.0 / 60);
  Engine::StopRoutine(handle);
  for (int i = 0; i < 20; ++i) runtime.Frame(1.0 / 60);
  EXPECT_EQ(ran, 1);

  int received = 0;
  Engine::StartRoutine(Tools::WaitForSeconds<int>(0.05f, 42, [&](int v) { received = v; }));
  // 3 x 1/60 s = 0.05 s, just the time asked for.
  for (int i = 0; i < 3; ++i) runtime.Frame(1.0 / 60);
  EXPECT_EQ(received, 42);

  // No action: the wait ends with nothing run and nothing reported (calling the empty action
  // would fail the routine, which the frame loop logs).
  TestSupport::LogCapture log;
  const auto idle = Engine::StartRoutine(Tools::WaitForSeconds(0.0f, nullptr));
  runtime.Frame(1.0 / 60);
  EXPECT_FALSE(runtime.Routines().IsRunning(idle));
  // The message is built only if the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

}  // namespace
