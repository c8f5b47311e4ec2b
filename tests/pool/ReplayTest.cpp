/*
 * Checks that a recorded game can be stored, read back and played again with the same result, down
 * to the bits of its floats. The record tests encode a small hand-made record and feed the decoder
 * cut, altered and impossible versions of it. The table tests play a live game, keep the rack
 * after each shot, then send the record through its text form and replay it on a fresh table. The
 * last test maps the result of reading a record to the line shown to a watcher.
 */
#include "pool/ShotRecorder.h"
#include "pool/ShotReplayer.h"
#include "TableFixture.h"
#include "data/GameDataManager.h"
#include "match/InstantReplay.h"
#include "match/VisitWatch.h"
#include "wire/ReplayRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using BallPoolCore::Pool::LayOutRackExactly;
using BallPoolCore::Pool::ShotRecorder;
using BallPoolCore::Pool::ShotReplayer;
using BallPoolCore::Pool::TableRack;
using PlayerType = ::PlayerType;

// A record for the codec only, never played: its balls stand in a line by index, ball 15 at x =
// 7.5. Its values must stay within what the decoder accepts, because the refusal cases start from
// it and spoil one thing each.
ReplayRecordModel SmallRecord() {
  ReplayRecordModel record;
  record.shooter = "Mira";
  record.rack = RackRecords();
  for (const auto& ball : record.rack) ball->pos = glm::vec3(0.5f * static_cast<float>(ball->index), 0.28f, 1.0f);
  ShotInputModel shot;
  shot.cueBall = {0.1f, 0.28f, 5.6f};
  // Normalised because the decoder refuses a quaternion that is not a rotation.
  shot.aim = glm::normalize(glm::quat(0.9f, 0.0f, 0.3f, 0.0f));
  shot.power = 0.7f;
  shot.spin = {0.2f, -0.4f};
  shot.targetBall = 3;
  shot.stepPhase = 0.5f;
  // An arbitrary marker, not the digest of this rack; decoding still returns Ok, so the decoder
  // does not check it against the balls.
  shot.rackAfter = 0x12345678u;
  record.shots = {shot, shot};
  return record;
}

// Exact equality, float bits included.
void ExpectSameRack(const RoomBallModels& a, const RoomBallModels& b, const std::string& what) {
  // A failed ASSERT leaves only this helper, not the calling test; it keeps the loop from reading
  // past the shorter rack.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    const RoomBallModel& x = *a[i];
    const RoomBallModel& y = *b[i];
    // memcmp is stricter than ==: 0.0 and -0.0 count as different, and two NaNs with the same bits
    // as equal. Balls are paired by place in the list, so both racks must be in the same order.
    EXPECT_TRUE(x.index == y.index && x.pocketed == y.pocketed && std::memcmp(&x.pos, &y.pos, sizeof x.pos) == 0 &&
                std::memcmp(&x.rotate, &y.rotate, sizeof x.rotate) == 0)
        << what << ", ball " << x.index << ": (" << x.pos.x << ", " << x.pos.z << ") against (" << y.pos.x << ", "
        << y.pos.z << ")";
  }
}

}  // namespace

TEST(ReplayRecordTest, RoundTripsAndRefusesEveryCutOrAlteredByte) {
  const ReplayRecordModel record = SmallRecord();
  const std::string bytes = EncodeReplay(record);
  // 762 bytes in all, 480 of them for 16 balls at 30 bytes and 264 for the two shots. A change to
  // the stored form that alters its size shows up here first.
  EXPECT_EQ(bytes.size(), 4u + 1 + 2 + 1 + 4 + 16 * 30 + 2 + 2 * 132 + 4);  // a few hundred bytes a visit, 132 a shot

  ReplayRecordModel back;
  ASSERT_EQ(DecodeReplay(bytes, back), ReplayReadResult::Ok);
  EXPECT_EQ(back.shooter, "Mira");
  ExpectSameRack(back.rack, record.rack, "rack");
  ASSERT_EQ(back.shots.size(), 2u);
  EXPECT_EQ(std::memcmp(&back.shots[1].aim, &record.shots[1].aim, sizeof(glm::quat)), 0);
  EXPECT_EQ(back.shots[1].rackAfter, 0x12345678u);
  EXPECT_EQ(back.shots[0].targetBall, 3);

  // Every proper prefix is tried, from the empty string to one byte short.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_EQ(DecodeReplay(std::string_view(bytes).substr(0, cut), back), ReplayReadResult::Malformed) << "cut at " << cut;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string altered = bytes;
    // Flips a single bit. The bytes of the table version are among those altered, and they too
    // must give Malformed: OtherTable is reserved for a record that is otherwise intact.
    altered[at] = static_cast<char>(altered[at] ^ 0x10);
    EXPECT_EQ(DecodeReplay(altered, back), ReplayReadResult::Malformed) << "byte " << at;
  }
  EXPECT_EQ(DecodeReplay(bytes + "x", back), ReplayReadResult::Malformed);

  ReplayRecordModel text;
  EXPECT_EQ(ReplayFromText(ReplayToText(record), text), ReplayReadResult::Ok);
  // The two characters are replaced, not added, so the text keeps its length and is refused for
  // its content.
  EXPECT_EQ(ReplayFromText("zz" + ReplayToText(record).substr(2), text), ReplayReadResult::Malformed);
  EXPECT_EQ(ReplayFromText("abc", text), ReplayReadResult::Malformed);
  EXPECT_EQ(ReplayFromText("", text), ReplayReadResult::Malformed);
}

// The values are spoilt before encoding, so the checksum fits them and the decoder has to judge
// the values themselves.
TEST(ReplayRecordTest, RefusesValuesNoShotHasEvenWithAGoodChecksum) {
  struct Case {
    const char* what;
    void (*spoil)(ReplayRecordModel&);
    ReplayReadResult expected;
  };
  // Each case is just outside one rule. The spin (1, 1) has each part within 1 but a length of
  // about 1.41, ball 16 is one past the last index, and the NaN sits in the second shot, so
  // checking the first alone is not enough.
  const Case cases[] = {
      {"another table", [](ReplayRecordModel& r) { r.tableVersion = ReplayRecordModel::TABLE_VERSION + 1; }, ReplayReadResult::OtherTable},
      {"power above 1", [](ReplayRecordModel& r) { r.shots[0].power = 1.5f; }, ReplayReadResult::Malformed},
      {"spin off the ball", [](ReplayRecordModel& r) { r.shots[0].spin = {1.0f, 1.0f}; }, ReplayReadResult::Malformed},
      {"no such ball", [](ReplayRecordModel& r) { r.shots[0].targetBall = 16; }, ReplayReadResult::Malformed},
      {"a NaN", [](ReplayRecordModel& r) { r.shots[1].cueBall.x = std::nanf(""); }, ReplayReadResult::Malformed},
      {"not a rotation", [](ReplayRecordModel& r) { r.shots[0].aim = glm::quat(2, 0, 0, 0); }, ReplayReadResult::Malformed},
      {"rack out of order", [](ReplayRecordModel& r) { std::swap(r.rack[0], r.rack[1]); }, ReplayReadResult::Malformed},
  };
  for (const Case& c : cases) {
    ReplayRecordModel record = SmallRecord();
    c.spoil(record);
    ReplayRecordModel back;
    EXPECT_EQ(DecodeReplay(EncodeReplay(record), back), c.expected) << c.what;
  }
}

/// A game played as in play (the local human against the computer), recorded, then played again
/// from its record on a fresh table where nobody plays.
class ReplayTableTest : public TableFixture {
 protected:
  static bool Idle(const Controller& c) {
    return c.GameState() == Controller::State::IDLE || c.GameState() == Controller::State::DONE_ROLLING;
  }

  /// Plays up to `shots` shots; returns the table after each one.
  std::vector<RoomBallModels> PlayLive(size_t shots) {
    const float powers[] = {1.0f, 0.55f, 0.8f, 0.4f, 0.95f, 0.6f};
    const glm::vec2 spins[] = {{0.0f, 0.0f}, {0.3f, -0.5f}, {-0.4f, 0.2f}, {0.0f, 0.7f}, {0.5f, 0.0f}, {0.0f, 0.0f}};
    std::vector<RoomBallModels> after;
    StartGame();
    int waited = 0;
    size_t humanShots = 0;
    // At most 14400 frames, four minutes at 60 a second, so a game that stalls ends the loop. The
    // computer's shots count towards `shots` as well as the human's.
    for (int frame = 0; frame < 60 * 60 * 4 && after.size() < shots; ++frame) {
      Controller& c = GetController();
      if (c.GameState() == Controller::State::GAME_OVER) break;
      const bool humanTurn = c.NowPlayer() && c.NowPlayer()->Player_Type() == PlayerType::Human;
      if (instant_ && !instantShown_ && !after.empty() && Idle(c) && humanTurn && InstantReplay::Available()) {
        // The instant replay in the middle of the game: the next shots must go on as if it never ran.
        instantShown_ = true;
        ShowInstantReplay();
      }
      // The count runs only on frames where the human may shoot. The first strike comes on the
      // 21st such frame, the second on the 22nd and so on, so the strikes do not all follow the
      // same pause.
      if (Idle(c) && humanTurn && ++waited > 20 + static_cast<int>(humanShots)) {
        waited = 0;
        const size_t k = humanShots++ % std::size(powers);
        // The spin goes to the cue through the event and must be set before the strike that uses
        // it.
        Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_WHITE_HIT_POINT, spins[k]);
        GetCue().FireWhiteBall(powers[k]);
      }
      // The state is read before and after the frame, so the rack is taken once per shot, in the
      // very frame in which the rolling ends.
      const bool wasRolling = c.GameState() == Controller::State::ROLLING;
      runtime_->Frame(kFrame);
      if (wasRolling && GetController().GameState() != Controller::State::ROLLING) after.push_back(TableRack());
    }
    return after;
  }

  // What an instant replay must leave untouched: the balls, the turn, the last foul, the table's
  // clock, the number of recorded shots and whether input is allowed.
  struct Stood {
    RoomBallModels rack;
    int nowPlayer;
    int lastFoul;
    double gameTime;
    int64_t shots;
    bool input;
  };
  Stood TableNow() {
    return {TableRack(), GetController().NowPlayerID, static_cast<int>(GetController().Last_Foul_Type),
            runtime_->GameTime(), static_cast<int64_t>(ShotRecorder::GetInstance()->Record().shots.size()),
            BallPoolCore::Pool::BasePlayer::EnableInput};
  }

  /// Plays the last shot again at a quarter speed and checks that the table stands as before.
  void ShowInstantReplay() {
    auto* replay = Engine::NewGameObject("InstantReplay")->AddComponent<InstantReplay>();
    replay->SetSpeed(0.25f);
    const Stood before = TableNow();
    const glm::vec3 whiteBefore = GetWhite().GetTransform().Position();
    ASSERT_TRUE(replay->Begin());
    EXPECT_FALSE(InstantReplay::Available()) << "one replay at a time";
    int frames = 0;
    bool moved = false;
    for (; frames < 60 * 120 && replay->Playing(); ++frames) {
      runtime_->Frame(kFrame);
      // Latched, because the ball is back in its old place when the replay ends and a comparison
      // then would show nothing.
      moved = moved || GetWhite().GetTransform().Position() != whiteBefore;
      // Asked again after the frame, since that frame may have ended the replay and given input
      // back.
      if (replay->Playing()) {
        EXPECT_FALSE(BallPoolCore::Pool::BasePlayer::EnableInput) << "nobody plays during the replay";
      }
    }
    ASSERT_FALSE(replay->Playing());
    EXPECT_TRUE(moved) << "the cue ball should have moved again";
    const double shotSeconds = ShotRecorder::GetInstance()->Track().back().time;
    // A shot of 5 seconds must take at least 19.8, or 1188 frames. The one per cent allows for
    // rounding to whole frames.
    EXPECT_GE(frames / 60.0, shotSeconds * 4.0 * 0.99) << "a quarter speed takes four times as long";
    const Stood after = TableNow();
    ExpectSameRack(after.rack, before.rack, "after the instant replay");
    EXPECT_EQ(after.nowPlayer, before.nowPlayer);
    EXPECT_EQ(after.lastFoul, before.lastFoul);
    EXPECT_EQ(after.gameTime, before.gameTime) << "the table's time stood still";
    EXPECT_EQ(after.shots, before.shots);
    EXPECT_EQ(after.input, before.input);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0);
    Engine::Destroy(replay->GetGameObject());
  }

  bool instant_ = false;
  // Limits the game to one instant replay, and lets the test prove that it did take place.
  bool instantShown_ = false;

  /// A fresh table with two seats nobody plays, laid out as `record` starts.
  void FreshTableFor(const ReplayRecordModel& record) {
    // Destroyed before the new runtime is built; plain assignment would construct the second while
    // the first was still alive.
    runtime_.reset();
    Engine::RuntimeOptions options;
    options.dataDir = dir_.Path();
    runtime_ = std::make_unique<Engine::Runtime>(options);
    BallsManager::instance()->Clear();
    auto local = GameDataManager::GetPlayerMessage();
    // A copy of the local player with the next id, marked Human so that no computer takes a shot
    // of its own between the replayed ones.
    auto other = std::make_shared<PlayerMessage>(*local);
    other->id = local->id + 1;
    other->playerType = PlayerType::Human;
    MatchManager::GetInstance()->SetPlayers(local, other);
    runtime_->LoadSceneNow("Table");
    LayOutRackExactly(record.rack);
    StartGame();
  }
};

TEST_F(ReplayTableTest, ARecordedGameReplayedLeavesEveryShotsRackByteForByte) {
  instant_ = true;  // an instant replay in between must change nothing either
  const std::vector<RoomBallModels> live = PlayLive(6);
  EXPECT_TRUE(instantShown_);
  ASSERT_GE(live.size(), 3u) << "the game should have had a few shots";
  const ReplayRecordModel record = ShotRecorder::GetInstance()->Record();
  ASSERT_EQ(record.shots.size(), live.size());
  // Ties the recorder's digest to the rack seen here, so a later match in the replay means the
  // same table.
  for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(record.shots[i].rackAfter, RackDigest(live[i])) << "shot " << i;

  // Through the stored form, as a watcher gets it.
  ReplayRecordModel stored;
  ASSERT_EQ(ReplayFromText(ReplayToText(record), stored), ReplayReadResult::Ok);
  FreshTableFor(stored);
  std::vector<RoomBallModels> replayed;
  std::vector<bool> matched;
  auto* replayer = Engine::NewGameObject("Replay")->AddComponent<ShotReplayer>();
  // Takes the rack at the moment each shot is judged. Comparing it with the live one shows which
  // ball went astray, where the digest gives only yes or no.
  replayer->OnShotJudged = [&](size_t, bool matches) {
    replayed.push_back(TableRack());
    matched.push_back(matches);
  };
  replayer->Play(stored);
  for (int frame = 0; frame < 60 * 60 * 4 && !replayer->Finished(); ++frame) runtime_->Frame(kFrame);
  ASSERT_TRUE(replayer->Finished());
  EXPECT_FALSE(replayer->Diverged());
  ASSERT_EQ(replayed.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) {
    ExpectSameRack(replayed[i], live[i], "shot " + std::to_string(i + 1));
    EXPECT_TRUE(matched[i]) << "shot " << i + 1;
  }
  // The replay's strikes were not recorded as shots of this table.
  EXPECT_TRUE(ShotRecorder::FindLive() == nullptr || ShotRecorder::FindLive()->Record().shots.empty());
}

TEST(VisitWatchTest, ARecordThatCannotBePlayedGetsItsOwnLine) {
  ReplayRecordModel record = SmallRecord();
  const std::string good = ReplayToText(record);
  record.tableVersion = ReplayRecordModel::TABLE_VERSION + 1;
  const std::string otherTable = ReplayToText(record);
  ReplayRecordModel out;
  struct Case {
    std::string text;
    const char* key;
  };
  const Case cases[] = {
      {good, ""},
      {otherTable, "visit.watch.other_table"},
      {good.substr(0, good.size() - 10), "visit.watch.unreadable"},
      {"", "visit.watch.none"},
  };
  for (const Case& c : cases) {
    // An empty text and a damaged one both read as Malformed; only the second argument separates
    // "none" from "unreadable". An empty key means the record can be played.
    const ReplayReadResult read = c.text.empty() ? ReplayReadResult::Malformed : ReplayFromText(c.text, out);
    EXPECT_STREQ(VisitWatch::RefusalKey(read, c.text.empty()), c.key);
  }
}
