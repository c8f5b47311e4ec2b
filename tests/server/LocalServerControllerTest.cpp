/*
 * Exercises the offline server inside a headless runtime: a request is checked inside Send, and
 * its answer comes through a callback after one second of game time. The fixture steps frames by
 * hand and records each completion with its game time, so no test depends on the wall clock.
 * Rooms, racks, replays and pending visits are kept as texts in the preferences store, which tests
 * fill before a call and read back after it. A restart is played by adding a second server
 * component on the same store.
 */
#include "server/LocalServerController.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/prefs/Preferences.h"
#include "framework/views/StoreFailureNotice.h"
#include "server/PendingVisitModel.h"
#include "server/ServerComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Rooms = std::vector<std::shared_ptr<RoomModel>>;
using Players = std::vector<std::shared_ptr<PlayerDataModel>>;
using Racks = std::vector<std::shared_ptr<RoomBallModels>>;

// Fixed frame length; completions can only land on multiples of it, which is why the timing checks
// allow one frame of slack.
constexpr double kFrame = 1.0 / 60;
constexpr const char* kRoomsKey = LocalServerController::GetRoomList_Key;

// One answer as the callback received it. The result is an empty std::any for requests that only
// store something, such as SavePlayer and UpRoom.
struct Completion {
  EProtocol code;
  std::any result;
  double at;  ///< game time of the completion
};

/// A headless runtime on a fresh data directory with the offline server in its scene.
class OfflineServer : public ::testing::Test {
 protected:
  // The preferences wrapper is bound before the component is added, because the server already
  // works on the stored rooms while it is being added: it applies pending visits and frees locked
  // rooms.
  void SetUp() override {
    PrefsWrapper::BindService();
    server = runtime.NewGameObject("Server")->AddComponent<LocalServerController>();
  }

  Engine::Preferences& Prefs() { return runtime.Prefs(); }

  /// Sends `p` now; its completion, if any, lands in `completions`.
  void Send(EProtocol p, ServerArgs args = {}) {
    // A request whose arguments do not fit throws out of this call, and then nothing is ever added
    // to the completions.
    server->Send(
        p,
        [this](EProtocol code, std::any result) {
          completions.push_back({code, std::move(result), runtime.GameTime()});
        },
        std::move(args));
  }

  void RunFor(double seconds) {
    // The small tolerance in the loop keeps rounding errors from the summed 1/60 steps from
    // costing an extra frame.
    const double until = runtime.GameTime() + seconds;
    while (runtime.GameTime() < until - 1e-9) runtime.Frame(kFrame);
  }

  /// Sends `p`, lets the delay pass and returns the result (fails the test when none came).
  template <class T>
  T Call(EProtocol p, ServerArgs args = {}) {
    // Exactly one new completion is expected. An earlier request still in flight that lands in the
    // same window would also be counted and fail the call, so tests let those finish first.
    const size_t before = completions.size();
    Send(p, std::move(args));
    // The one-second delay plus about six frames of slack.
    RunFor(1.1);
    if (completions.size() != before + 1) {
      ADD_FAILURE() << ProtocolName(p) << " did not complete once";
      // A failed call still has to return something: for the list types this is an empty list,
      // which is why many callers assert the size before they index.
      return T();
    }
    EXPECT_EQ(completions.back().code, p);
    // A std::any cannot be cast out of itself, so a caller asking for std::any gets the result
    // whole. For other types a result of the wrong type makes the cast throw, which fails the
    // test.
    if constexpr (std::is_same_v<T, std::any>) {
      return completions.back().result;
    } else {
      return std::any_cast<T>(completions.back().result);
    }
  }

  // Reads the stored text and not the server's answer, so it shows what a restart would find. The
  // key has to hold a readable list, as parse throws otherwise.
  Rooms StoredRooms() {
    Rooms rooms;
    for (const auto& r : json::parse(Prefs().GetString(kRoomsKey)))
      rooms.push_back(std::make_shared<RoomModel>(r.get<RoomModel>()));
    return rooms;
  }

  void StoreRooms(const std::vector<RoomModel>& rooms) {
    // The ordered variant keeps fields in the order they were written; the plain json type would
    // sort them by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& r : rooms) list.push_back(r);
    Prefs().SetString(kRoomsKey, list.dump());
  }

  // A fresh room with only its state and last player changed. A last player of -1 means nobody has
  // played there yet.
  static RoomModel Room(int32_t id, RoomModel::State state, int32_t lastPlayer = -1) {
    RoomModel room = *RoomModel::CreateOriginalModel(id);
    room.state = state;
    room.lastPlayerID = lastPlayer;
    return room;
  }

  static std::vector<int32_t> Ids(const Rooms& rooms) {
    std::vector<int32_t> ids;
    for (const auto& r : rooms) ids.push_back(r->id);
    return ids;
  }

  /// The keys under which unreadable texts were kept aside, with their texts.
  std::vector<std::pair<std::string, std::string>> KeptAside(const std::string& key) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& k : Prefs().Keys()) {
      // The rest of the key is not fixed, so it is searched by prefix. The dot right after the key
      // keeps the texts of room 1 apart from those of room 12.
      if (k.starts_with(key + ".corrupt-")) found.emplace_back(k, Prefs().GetString(k));
    }
    return found;
  }

  // Declared before the runtime, so the directory exists when the runtime opens its store and is
  // removed only after the runtime is gone.
  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  // Owned by its game object in the runtime; the pointer is stale once that object is destroyed.
  LocalServerController* server = nullptr;
  std::vector<Completion> completions;
};

TEST_F(OfflineServer, ArgumentsThatDoNotFitAreRefusedAtOnceWithTheServersText) {
  const auto room = RoomModel::CreateOriginalModel(0);
  struct Case {
    EProtocol code;
    ServerArgs args;
    std::string message;
  };
  // The number of arguments is checked before their types, and types have to match exactly: a bool
  // does not pass for an int32. A null shared pointer is reported as null, just like an empty
  // std::any. A code without a name is printed as its number, so 0x20009 appears as 131081.
  const std::vector<Case> cases = {
      {EProtocol::GetPlayer, {}, "本次GetPlayer数据数量错误：0"},
      {EProtocol::GetPlayer, {int32_t{1}, int32_t{2}}, "本次GetPlayer数据数量错误：2"},
      {EProtocol::GetPlayer, {std::string("1")}, "本次GetPlayer数据类型错误：string"},
      {EProtocol::GetPlayer, {std::any()}, "本次GetPlayer数据类型错误：null"},
      {EProtocol::UpRoom, {}, "本次UpRoom数据数量错误：0"},
      {EProtocol::UpRoom, {int32_t{0}}, "本次UpRoom数据0类型错误：int32"},
      {EProtocol::UpRoom, {std::shared_ptr<RoomModel>()}, "本次UpRoom数据0类型错误：null"},
      {EProtocol::GetRoomBall, {true}, "本次GetRoomBall数据0类型错误：bool"},
      {EProtocol::GetRoomBall, {int32_t{0}, int32_t{1}}, "本次GetRoomBall数据数量错误：2"},
      {EProtocol::SaveRoomBall, {int32_t{0}}, "本次SaveRoomBall数据数量错误：1"},
      {EProtocol::SaveRoomBall, {int32_t{0}, std::string("rack")}, "本次SaveRoomBall数据1类型错误：string"},
      // The first argument is checked first.
      {EProtocol::SaveRoomBall, {room, std::string("rack")}, "本次SaveRoomBall数据0类型错误：RoomModel"},
      {EProtocol::GetRoom, {int32_t{0}}, "本次GetRoom数据数量错误：1"},
      {EProtocol::GetRoom, {true, true}, "本次GetRoom数据0类型错误：bool"},
      {EProtocol::GetRoom, {std::vector<int32_t>{0}, int32_t{1}}, "本次GetRoom数据1类型错误：int32"},
      {EProtocol::GetRankUserList, {int32_t{1}, int32_t{0}}, "未实现此接口：GetRankUserList"},
      {static_cast<EProtocol>(0x20009), {}, "未实现此接口：131081"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      Send(c.code, c.args);
      // Reached only when Send did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const ServerOperationException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Waits past the one-second delay, so a step queued before the refusal would have shown itself
  // by now.
  RunFor(1.5);
  EXPECT_TRUE(completions.empty()) << "a refused call has no delayed step";
  EXPECT_TRUE(Prefs().Keys().empty());
}

TEST_F(OfflineServer, AnswersOneSecondOfGameTimeAfterEachSendInSendOrder) {
  const double start = runtime.GameTime();
  Send(EProtocol::CreatePlayer, {std::any()});
  RunFor(0.25);
  Send(EProtocol::GetRoomList);
  Send(EProtocol::SavePlayer, {GameDataManager::GetPlayerData()});
  // 0.25 + 0.7 is 0.95 s after the first send, just short of its answer. The next 0.4 s lead to
  // 1.35 s, past the answers due at 1.0 and at 1.25.
  RunFor(0.7);
  EXPECT_TRUE(completions.empty()) << "nothing before its second is up";
  RunFor(0.4);
  ASSERT_EQ(completions.size(), 3u);
  EXPECT_EQ(completions[0].code, EProtocol::CreatePlayer);
  EXPECT_EQ(std::any_cast<int32_t>(completions[0].result), 1);
  EXPECT_NEAR(completions[0].at - start, 1.0, kFrame + 1e-9);
  EXPECT_EQ(completions[1].code, EProtocol::GetRoomList);
  EXPECT_NEAR(completions[1].at - start, 1.25, kFrame + 1e-9);
  EXPECT_EQ(completions[2].code, EProtocol::SavePlayer);
  EXPECT_FALSE(completions[2].result.has_value());

  // Game time, not the wall clock: at half speed the second takes two.
  runtime.SetTimeScale(0.5);
  Send(EProtocol::CreatePlayer);
  // 100 frames at half speed are about 0.83 s of game time, too short for the answer; the next 30
  // bring it to about 1.08 s.
  for (int i = 0; i < 100; ++i) runtime.Frame(kFrame);
  EXPECT_EQ(completions.size(), 3u);
  for (int i = 0; i < 30; ++i) runtime.Frame(kFrame);
  EXPECT_EQ(completions.size(), 4u);

  // No completion given: the operation still runs.
  server->Send(EProtocol::GetRoomList, nullptr, {});
  // The room list was already stored by the request above, so it is deleted here; only the step
  // still waiting can bring the key back.
  Prefs().DeleteKey(kRoomsKey);
  runtime.SetTimeScale(1.0);
  RunFor(1.1);
  EXPECT_TRUE(Prefs().HasKey(kRoomsKey));
}

TEST_F(OfflineServer, RoomListOffersFreeRoomsAndGrowsWhenTheLastIsTaken) {
  // A device with nothing stored gets room 0, stored at once.
  auto offered = Call<Rooms>(EProtocol::GetRoomList);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(nlohmann::ordered_json(*offered[0]), nlohmann::ordered_json(*RoomModel::CreateOriginalModel(0)));
  // The whole text is compared, so this pins the field names, their order and the starting values
  // of the stored format.
  EXPECT_EQ(Prefs().GetString(kRoomsKey),
            R"([{"id":0,"lastPlayerID":-1,"mvpPlayerID":0,"mvpBallCount":0,"allPlayer":null,"state":1,)"
            R"("overTime":0,"remindBall":15,"nowColor":-1,"foul":0}])");

  // Locking room 0 hands out its copy as it was; a second lock sees it taken.
  auto got = Call<Rooms>(EProtocol::GetRoom, {int32_t{0}, true});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->state, RoomModel::State::Unlock);
  got = Call<Rooms>(EProtocol::GetRoom, {int32_t{0}, true});
  ASSERT_EQ(got.size(), 1u);
  // A taken room is still returned and not left out; the caller has to look at the state to learn
  // that it did not get the lock.
  EXPECT_EQ(got[0]->state, RoomModel::State::Lock);

  // With every room taken or finished, a new room whose id is the old count, and only it.
  StoreRooms({Room(0, RoomModel::State::Lock), Room(1, RoomModel::State::Over), Room(2, RoomModel::State::Lock)});
  offered = Call<Rooms>(EProtocol::GetRoomList);
  EXPECT_EQ(Ids(offered), (std::vector<int32_t>{3}));
  EXPECT_EQ(Ids(StoredRooms()), (std::vector<int32_t>{0, 1, 2, 3}));
  offered = Call<Rooms>(EProtocol::GetRoomList);
  EXPECT_EQ(Ids(offered), (std::vector<int32_t>{3})) << "a free room is there: no more rooms";
  EXPECT_EQ(StoredRooms().size(), 4u);

  // Free rooms in stored order; Lock and Over never.
  StoreRooms(
      {Room(0, RoomModel::State::Unlock, 7), Room(1, RoomModel::State::Over), Room(2, RoomModel::State::Unlock)});
  EXPECT_EQ(Ids(Call<Rooms>(EProtocol::GetRoomList)), (std::vector<int32_t>{0, 2}));
}

TEST_F(OfflineServer, ARoomAVisitLeftLockedIsFreeWhenTheServerStartsAgain) {
  RoomModel left = Room(0, RoomModel::State::Lock, 1);
  // Differs from the 15 of a new room, so a server that replaced the room instead of only
  // unlocking it would be noticed.
  left.remindBall = 9;
  StoreRooms({left, Room(1, RoomModel::State::Over), Room(2, RoomModel::State::Lock)});
  // The program stopped mid-visit; the next start makes a new server on the same data.
  TestSupport::LogCapture log;
  // The fixture's own server started on an empty store and has not touched these rooms. No frame
  // is run after this, so the rooms have to be freed while the component is being added.
  runtime.NewGameObject("Server again")->AddComponent<LocalServerController>();
  const Rooms stored = StoredRooms();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0]->state, RoomModel::State::Unlock);
  EXPECT_EQ(stored[0]->remindBall, 9) << "as the last upload left it";
  EXPECT_EQ(stored[0]->lastPlayerID, 1);
  EXPECT_EQ(stored[1]->state, RoomModel::State::Over) << "a finished room stays finished";
  EXPECT_EQ(stored[2]->state, RoomModel::State::Unlock);
  EXPECT_TRUE(log.Contains("room(s) 0, 2 were left locked"));
}

TEST_F(OfflineServer, TheDevicePlayerIsOfferedARoomHeMayEnter) {
  // Has to equal the last player of the rooms stored below, as the server compares the two when it
  // decides whether a new room is needed.
  GameDataManager::GetPlayerData()->id = 1;
  // He made the last visit of every free room: the hall would refuse them all.
  StoreRooms(
      {Room(0, RoomModel::State::Unlock, 1), Room(1, RoomModel::State::Over, 1), Room(2, RoomModel::State::Unlock, 1)});
  auto offered = Call<Rooms>(EProtocol::GetRoomList);
  // Rooms 0 and 2 stay in the offer although he may not enter them, the finished room 1 is left
  // out, and room 3 is added for him.
  EXPECT_EQ(Ids(offered), (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(offered.back()->lastPlayerID, -1);
  EXPECT_EQ(Ids(StoredRooms()), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Ids(Call<Rooms>(EProtocol::GetRoomList)), (std::vector<int32_t>{0, 2, 3})) << "only once";

  // A room last played by someone else, or by nobody, is one he may enter: nothing new.
  for (const int32_t last : {5, -1}) {
    StoreRooms({Room(0, RoomModel::State::Unlock, 1), Room(1, RoomModel::State::Unlock, last)});
    EXPECT_EQ(Ids(Call<Rooms>(EProtocol::GetRoomList)), (std::vector<int32_t>{0, 1})) << last;
  }
}

TEST_F(OfflineServer, GetRoomCopiesKnownRoomsAndStoresOnlyALock) {
  EXPECT_TRUE(Call<Rooms>(EProtocol::GetRoom, {int32_t{0}, true}).empty()) << "no room list yet";
  EXPECT_FALSE(Prefs().HasKey(kRoomsKey));

  RoomModel played = Room(0, RoomModel::State::Unlock, 4);
  // Values a new room does not have, so the comparison below would reveal an answer built from
  // scratch.
  played.allPlayer = std::vector<int32_t>{4};
  played.mvpBallCount = 2;
  StoreRooms({played, Room(1, RoomModel::State::Lock)});
  const std::string before = Prefs().GetString(kRoomsKey);
  // GetRoom takes either one id with one flag or two lists of equal length, where each flag
  // belongs to the id at the same position.
  auto got = Call<Rooms>(EProtocol::GetRoom, {std::vector<int32_t>{0, 7}, std::vector<bool>{false, false}});
  ASSERT_EQ(got.size(), 1u) << "an unknown id is skipped";
  EXPECT_EQ(nlohmann::ordered_json(*got[0]), nlohmann::ordered_json(played));
  EXPECT_EQ(Prefs().GetString(kRoomsKey), before) << "nothing locked, nothing stored";

  // Locks only free rooms whose flag is set; the list follows the ids asked for.
  got = Call<Rooms>(EProtocol::GetRoom, {std::vector<int32_t>{1, 0}, std::vector<bool>{true, true}});
  EXPECT_EQ(Ids(got), (std::vector<int32_t>{1, 0}));
  // The answer follows the request, so its second entry is room 0, still shown as free. In the
  // store that same room is the first entry and is locked by now.
  EXPECT_EQ(got[1]->state, RoomModel::State::Unlock);
  const auto stored = StoredRooms();
  EXPECT_EQ(stored[0]->state, RoomModel::State::Lock);
  EXPECT_EQ(stored[1]->state, RoomModel::State::Lock);
  EXPECT_EQ(stored[0]->allPlayer, played.allPlayer);
}

TEST_F(OfflineServer, EachStepReadsWhatTheStepsSentBeforeItStored) {
  (void)Call<Rooms>(EProtocol::GetRoomList);
  // Sent in one frame: the list sees the lock of the request before it.
  Send(EProtocol::GetRoom, {int32_t{0}, true});
  // Both steps fall due together and run in send order. The first locks the only room, so the
  // second finds none free and adds room 1.
  Send(EProtocol::GetRoomList);
  RunFor(1.1);
  ASSERT_EQ(completions.size(), 3u);
  EXPECT_EQ(Ids(std::any_cast<Rooms>(completions[2].result)), (std::vector<int32_t>{1}));
}

TEST_F(OfflineServer, UpRoomPutsTheRecordInItsPlaceAsItIsWhenTheStepRuns) {
  StoreRooms({Room(0, RoomModel::State::Lock), Room(1, RoomModel::State::Lock)});
  // The live room record goes by reference: a change made after the send is what is stored.
  auto visit = std::make_shared<RoomModel>(Room(1, RoomModel::State::Lock));
  // The server holds the shared pointer until the step runs a second later, so a caller that goes
  // on changing the record also changes what will be stored.
  Send(EProtocol::UpRoom, {visit});
  visit->state = RoomModel::State::Unlock;
  visit->lastPlayerID = 1;
  visit->allPlayer = std::vector<int32_t>{1};
  RunFor(1.1);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_FALSE(completions[0].result.has_value());
  EXPECT_EQ(nlohmann::ordered_json(*StoredRooms()[1]), nlohmann::ordered_json(*visit));
  EXPECT_EQ(Ids(Call<Rooms>(EProtocol::GetRoomList)), (std::vector<int32_t>{1})) << "released";

  visit->state = RoomModel::State::Over;
  (void)Call<std::any>(EProtocol::UpRoom, {visit});
  // Room 0 is locked and room 1 finished, which leaves nothing to offer, so a new room gets the
  // next id.
  EXPECT_EQ(Ids(Call<Rooms>(EProtocol::GetRoomList)), (std::vector<int32_t>{2})) << "finished rooms never come back";

  // An id the list does not hold: no completion, the list unchanged, the reason logged.
  const std::string before = Prefs().GetString(kRoomsKey);
  TestSupport::LogCapture log;
  completions.clear();
  Send(EProtocol::UpRoom, {std::make_shared<RoomModel>(Room(9, RoomModel::State::Unlock))});
  RunFor(1.1);
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(Prefs().GetString(kRoomsKey), before);
  EXPECT_TRUE(log.Contains("房间ID错误-id：9"));
}

TEST_F(OfflineServer, RacksAreStoredPerRoomAndTheLastSaveWins) {
  auto never = Call<Racks>(EProtocol::GetRoomBall, {int32_t{0}});
  // A room without a rack answers with one null entry, not with an empty list, so the answer still
  // lines up with the room asked for.
  ASSERT_EQ(never.size(), 1u);
  EXPECT_EQ(never[0], nullptr);

  auto first = RackRecords();
  first[0]->pocketed = true;
  auto second = RackRecords();
  second[15]->pos = glm::vec3(0.5f, 0.1f, -3.0f);
  Send(EProtocol::SaveRoomBall, {int32_t{0}, first});
  // The rack may be passed by value, as in the line above, or behind a shared pointer.
  Send(EProtocol::SaveRoomBall, {int32_t{0}, std::make_shared<RoomBallModels>(second)});
  RunFor(1.1);
  // The answer to the first GetRoomBall and the two saves.
  EXPECT_EQ(completions.size(), 3u);

  const auto stored = nlohmann::ordered_json::parse(Prefs().GetString(LocalServerController::RoomBallKey(0)));
  ASSERT_EQ(stored.size(), 16u);
  // The last of the 16 records has index -1 while the first has 1, so a ball's index is not its
  // position in the list.
  EXPECT_EQ(stored.back()["index"], -1);
  // Not pocketed, although the first save had it so: the second save replaced the rack as a whole
  // and nothing was merged.
  EXPECT_EQ(
      stored[0].dump(),
      R"({"index":1,"pocketed":false,"pos":{"x":0.0,"y":0.0,"z":0.0},"rotate":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}})");

  const auto rack = Call<Racks>(EProtocol::GetRoomBall, {int32_t{0}});
  ASSERT_EQ(rack.size(), 1u);
  ASSERT_NE(rack[0], nullptr);
  ASSERT_EQ(rack[0]->size(), 16u);
  EXPECT_FALSE((*rack[0])[0]->pocketed);
  EXPECT_EQ(glm::vec3((*rack[0])[15]->pos), glm::vec3(0.5f, 0.1f, -3.0f));
  EXPECT_EQ(Call<Racks>(EProtocol::GetRoomBall, {int32_t{1}})[0], nullptr) << "racks are per room";
  EXPECT_EQ(LocalServerController::RoomBallKey(12), "GetRoomBall_Key_12");
}

TEST_F(OfflineServer, PlayerOneIsTheDevicesOwnRecordAndOthersAreNew) {
  const auto self = Call<Players>(EProtocol::GetPlayer, {int32_t{1}});
  ASSERT_EQ(self.size(), 1u);
  // Pointers are compared, so whatever a caller changes in this answer changes the device's own
  // player data.
  EXPECT_EQ(self[0], GameDataManager::GetPlayerData()) << "the live record itself";

  const auto other = Call<Players>(EProtocol::GetPlayer, {int32_t{5}});
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0]->id, 5);
  EXPECT_EQ(other[0]->level, 1);
  EXPECT_EQ(other[0]->coin, 500);
  EXPECT_TRUE(other[0]->name.starts_with("Ardo"));
}

TEST_F(OfflineServer, ADestroyedServerDropsItsPendingSteps) {
  Send(EProtocol::GetRoomList);
  RunFor(0.5);
  // Half a second before the answer is due. The fixture's server pointer must not be used from
  // here on.
  runtime.Destroy(server->GetGameObject());
  RunFor(1.5);
  EXPECT_TRUE(completions.empty());
  EXPECT_FALSE(Prefs().HasKey(kRoomsKey)) << "the step never ran";
}

TEST_F(OfflineServer, IsATemplateComponentThatOutlivesSceneLoads) {
  // Registration makes the component creatable by its name.
  RegisterServerComponents();
  auto made = Engine::ComponentRegistry::Instance().Create("LocalServerController");
  EXPECT_NE(dynamic_cast<LocalServerController*>(made.get()), nullptr);

  // Sent before the scene is reset and answered after it, which works only if the server's object
  // survives the reset.
  Send(EProtocol::GetRoomList);
  runtime.ResetScene("Other");
  RunFor(1.1);
  EXPECT_EQ(runtime.FindObjectOfType<LocalServerController>(), server);
  EXPECT_EQ(completions.size(), 1u) << "a scene load does not drop what was sent";
}

// ----- Stored texts that cannot be read -----

TEST_F(OfflineServer, AnUnreadableRoomListIsKeptAsideAndPlayGoesOn) {
  // The first text is cut short and does not parse; the second is valid JSON but an object where a
  // list is needed. Both count as unreadable.
  for (const char* text : {"[{\"id\":0,", "{\"id\":0}"}) {
    SCOPED_TRACE(text);
    // Also removes the text kept aside in the previous round, so exactly one is expected each
    // time.
    Prefs().DeleteAll();
    Prefs().SetString(kRoomsKey, text);
    // A rack of the unreadable list's rooms: no fresh room takes its id, so none inherits it.
    Prefs().SetString(LocalServerController::RoomBallKey(0), "[\"old rack\"]");
    TestSupport::LogCapture log;

    const auto offered = Call<Rooms>(EProtocol::GetRoomList);
    EXPECT_EQ(Ids(offered), (std::vector<int32_t>{1}));
    EXPECT_EQ(offered[0]->lastPlayerID, -1);
    EXPECT_EQ(Ids(StoredRooms()), (std::vector<int32_t>{1})) << "a new list in its place";
    const auto aside = KeptAside(kRoomsKey);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].second, text) << "kept whole";
    EXPECT_TRUE(log.Contains(std::string(kRoomsKey) + " in " + Prefs().File().string()));
    EXPECT_TRUE(log.Contains(aside[0].first));
    EXPECT_EQ(Prefs().GetString(LocalServerController::RoomBallKey(0)), "[\"old rack\"]") << "left where it was";
    EXPECT_EQ(Call<Racks>(EProtocol::GetRoomBall, {int32_t{1}})[0], nullptr) << "room 1 starts from the break";
  }

  // GetRoom answers as with no list; UpRoom as for an unknown room. Either keeps the text aside.
  Prefs().DeleteAll();
  Prefs().SetString(kRoomsKey, "not json");
  EXPECT_TRUE(Call<Rooms>(EProtocol::GetRoom, {int32_t{0}, true}).empty());
  EXPECT_EQ(KeptAside(kRoomsKey).size(), 1u);
  // A second unreadable text has to get a key of its own; the count of 2 below shows that it did
  // not overwrite the first one.
  Prefs().SetString(kRoomsKey, "still not json");
  completions.clear();
  Send(EProtocol::UpRoom, {RoomModel::CreateOriginalModel(0)});
  RunFor(1.1);
  EXPECT_TRUE(completions.empty());
  EXPECT_EQ(KeptAside(kRoomsKey).size(), 2u);
}

TEST_F(OfflineServer, AnUnreadableRackIsKeptAsideAndTheRoomHasNone) {
  const std::string key = LocalServerController::RoomBallKey(3);
  auto fifteen = json::parse(nlohmann::ordered_json(*RackRecords()[0]).dump());
  json shortRack = json::array();
  // Fifteen valid records, one short of the 16 that make a whole rack, so only the length is
  // wrong.
  for (int i = 0; i < 15; ++i) shortRack.push_back(fifteen);
  json wrongType = json::array();
  for (const auto& ball : RackRecords()) wrongType.push_back(json::parse(nlohmann::ordered_json(*ball).dump()));
  // One field of one ball is enough to make the whole rack unreadable, unlike the room list, where
  // only the bad record is taken out.
  wrongType[4]["pocketed"] = "yes";
  for (const std::string& text :
       {std::string("[{\"index\":1"), std::string("{}"), shortRack.dump(), wrongType.dump()}) {
    SCOPED_TRACE(text);
    Prefs().DeleteAll();
    Prefs().SetString(key, text);
    TestSupport::LogCapture log;
    const auto rack = Call<Racks>(EProtocol::GetRoomBall, {int32_t{3}});
    ASSERT_EQ(rack.size(), 1u);
    EXPECT_EQ(rack[0], nullptr);
    // The text is moved and not copied: the original key is gone, so the next request finds a room
    // that simply has no rack.
    EXPECT_FALSE(Prefs().HasKey(key));
    const auto aside = KeptAside(key);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].second, text);
    EXPECT_TRUE(log.Contains(key + " in "));
  }

  // A rack that is not whole is not stored over a good one.
  (void)Call<std::any>(EProtocol::SaveRoomBall, {int32_t{3}, RackRecords()});
  const std::string good = Prefs().GetString(key);
  auto partial = RackRecords();
  partial.pop_back();
  TestSupport::LogCapture log;
  (void)Call<std::any>(EProtocol::SaveRoomBall, {int32_t{3}, partial});
  // The partial save still completes, since Call would fail the test otherwise; the log is where
  // the refusal shows.
  EXPECT_EQ(Prefs().GetString(key), good);
  EXPECT_TRUE(log.Contains(key));
}

TEST_F(OfflineServer, ABadRoomRecordIsSetAsideAloneWithItsRackAndTheOthersStay) {
  // Each bad record among good ones: a state the game does not know, an id as text, a repeated id.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"id":1,"state":5})", "state"},
      {R"({"id":1,"lastPlayerID":"1"})", "lastPlayerID"},
      {R"({"id":"1"})", "id"},
      {R"({"id":0,"remindBall":2})", "used by an earlier room"},
  };
  for (const auto& [bad, why] : cases) {
    SCOPED_TRACE(bad);
    Prefs().DeleteAll();
    const std::string good0 = nlohmann::ordered_json(Room(0, RoomModel::State::Unlock, 7)).dump();
    const std::string good2 = nlohmann::ordered_json(Room(2, RoomModel::State::Unlock, 7)).dump();
    Prefs().SetString(kRoomsKey, "[" + good0 + "," + bad + "," + good2 + "]");
    Prefs().SetString(LocalServerController::RoomBallKey(0), "rack 0");
    Prefs().SetString(LocalServerController::RoomBallKey(1), "rack 1");
    TestSupport::LogCapture log;

    const auto offered = Call<Rooms>(EProtocol::GetRoomList);
    EXPECT_EQ(Ids(offered), (std::vector<int32_t>{0, 2})) << "every room that reads is offered";
    EXPECT_EQ(Ids(StoredRooms()), (std::vector<int32_t>{0, 2}));
    const auto aside = KeptAside(kRoomsKey);
    ASSERT_EQ(aside.size(), 1u) << "only the bad record";
    // Parsed before comparing, so spacing and field order do not matter.
    EXPECT_EQ(json::parse(aside[0].second), json::parse(bad));
    EXPECT_TRUE(log.Contains(aside[0].first));
    EXPECT_TRUE(log.Contains(why));
    EXPECT_EQ(Prefs().GetString(LocalServerController::RoomBallKey(0)), "rack 0") << "a good room keeps its rack";
    // Only the first two cases carry the number 1 as their id. An id given as text names no room,
    // and the repeated id 0 belongs to the good room, so in those two cases rack 1 stays where it
    // is.
    const bool ownRack = bad.find("\"id\":1") != std::string::npos;
    EXPECT_EQ(Prefs().HasKey(LocalServerController::RoomBallKey(1)), !ownRack) << "the bad record's rack goes with it";
    EXPECT_EQ(KeptAside(LocalServerController::RoomBallKey(1)).size(), ownRack ? 1u : 0u);
  }
}

TEST_F(OfflineServer, AFreshRoomTakesAnIdNoRoomHas) {
  // Ids that are not positions: the next room is not "the count" (2), which room 2 has.
  StoreRooms({Room(0, RoomModel::State::Over), Room(2, RoomModel::State::Lock)});
  Prefs().SetString(LocalServerController::RoomBallKey(2), "room 2's rack");
  const auto offered = Call<Rooms>(EProtocol::GetRoomList);
  EXPECT_EQ(Ids(offered), (std::vector<int32_t>{3}));
  EXPECT_EQ(Prefs().GetString(LocalServerController::RoomBallKey(2)), "room 2's rack") << "nobody's rack is pushed aside";
  EXPECT_TRUE(KeptAside(LocalServerController::RoomBallKey(2)).empty());
}

TEST_F(OfflineServer, OutOfRangeRoomValuesReadBackWithinRange) {
  RoomModel room = Room(0, RoomModel::State::Unlock, 7);
  // Values beyond the limits are pulled to the nearest one, 40 to 15 and -3 to 0, and the room
  // stays in the list. A bad state or id, in contrast, gets the record set aside.
  room.remindBall = 40;
  room.mvpBallCount = -3;
  StoreRooms({room});
  TestSupport::LogCapture log;
  const auto offered = Call<Rooms>(EProtocol::GetRoomList);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0]->remindBall, 15);
  EXPECT_EQ(offered[0]->mvpBallCount, 0);
  EXPECT_TRUE(log.Contains("out of range"));
}

/// A visit's end as the match manager writes it: the record pending in the store, room `id` locked.
std::shared_ptr<PendingVisitModel> PendingVisitOf(Engine::Preferences& prefs, int32_t id) {
  auto visit = std::make_shared<PendingVisitModel>();
  visit->id = PendingVisitModel::NewId(id);
  visit->playerId = 1;
  visit->roomId = id;
  visit->room = *RoomModel::CreateOriginalModel(id);
  visit->room.lastPlayerID = 1;
  visit->room.remindBall = 12;
  visit->room.foul = 1;
  visit->room.nowColor = 6;
  visit->rack = RackRecords();
  // Three pocketed balls match the 12 remaining set above: 15 - 3 = 12.
  for (int i = 0; i < 3; ++i) visit->rack[static_cast<size_t>(i)]->pocketed = true;
  // Writes the record as it is now. A test that changes the returned visit has to add it again, or
  // the store keeps the earlier text.
  PendingVisits::Add(prefs, *visit);
  return visit;
}

TEST_F(OfflineServer, AnEndedVisitIsStoredWhenSentAndOnceHoweverOftenItComes) {
  StoreRooms({Room(0, RoomModel::State::Lock, -1)});
  const auto visit = PendingVisitOf(Prefs(), 0);

  // Unlike the other requests, which work when their delay is up, this one stores everything
  // before Send returns; only the answer waits.
  Send(EProtocol::EndVisit, {visit});
  // Stored inside the call: a kill before the answer finds the rack and the room stored.
  EXPECT_EQ(Ids(StoredRooms()), (std::vector<int32_t>{0}));
  EXPECT_EQ(json(*StoredRooms()[0]), json(visit->room));
  EXPECT_EQ(json::parse(Prefs().GetString(LocalServerController::RoomBallKey(0))).size(), 16u);
  EXPECT_TRUE(PendingVisits::Read(Prefs()).empty()) << "no longer pending";
  RunFor(0.5);
  EXPECT_TRUE(completions.empty()) << "the answer keeps the usual delay";
  RunFor(0.6);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(completions[0].result), visit->id) << "acknowledged by its id";

  // Sent again (the answer was lost): acknowledged, and what a later visit stored stays.
  RoomModel later = visit->room;
  // Differs from the 12 in the visit, so applying the visit a second time would be visible.
  later.remindBall = 5;
  StoreRooms({later});
  // The visit is no longer pending, yet it gets the same answer as before, so a client that missed
  // the first one can stop sending.
  EXPECT_EQ(std::any_cast<std::string>(Call<std::any>(EProtocol::EndVisit, {visit})), visit->id);
  EXPECT_EQ(StoredRooms()[0]->remindBall, 5) << "applied once";
}

TEST_F(OfflineServer, AtStartAPendingVisitIsStoredBeforeLockedRoomsAreFreed) {
  // Killed after the payment and before the store: room 0 locked by the visit, its end pending.
  StoreRooms({Room(0, RoomModel::State::Lock, -1), Room(1, RoomModel::State::Lock, 4)});
  Prefs().SetString(LocalServerController::RoomBallKey(0), "the rack before the visit");
  const auto visit = PendingVisitOf(Prefs(), 0);
  // Over is a state that merely unlocking the room could not produce, so the check below tells the
  // two apart.
  visit->room.state = RoomModel::State::Over;
  PendingVisits::Add(Prefs(), *visit);

  auto* restarted = runtime.NewGameObject("Server2")->AddComponent<LocalServerController>();
  ASSERT_NE(restarted, nullptr);
  const auto rooms = StoredRooms();
  EXPECT_EQ(rooms[0]->state, RoomModel::State::Over) << "the visit's end, not a room freed as never played";
  EXPECT_EQ(rooms[0]->lastPlayerID, 1);
  EXPECT_EQ(rooms[1]->state, RoomModel::State::Unlock) << "a room left locked without an end is free";
  // The first ball is pocketed in the visit's rack, which shows that the older rack text was
  // replaced along with the room.
  EXPECT_EQ(json::parse(Prefs().GetString(LocalServerController::RoomBallKey(0)))[0]["pocketed"], true);
  EXPECT_TRUE(PendingVisits::Read(Prefs()).empty());
}

TEST_F(OfflineServer, AWriteThatFailsIsToldAtOnceNamingTheFile) {
  StoreRooms({Room(0, RoomModel::State::Unlock, -1)});
  // Room for nothing more: every growing write fails as on a full disk.
  Prefs().LimitPages(Prefs().PageCount());
  // A running total that other tests may already have raised, so only its growth is checked.
  const uint64_t told = StoreFailureNotice::Count();
  TestSupport::LogCapture log;
  // Several racks, so that together they outgrow the free space left inside the pages already in
  // use.
  for (int32_t id = 0; id < 8; ++id) Send(EProtocol::SaveRoomBall, {id, RackRecords()});
  RunFor(1.1);
  EXPECT_GT(StoreFailureNotice::Count(), told);
  EXPECT_TRUE(log.Contains(Prefs().File().string()));
  EXPECT_TRUE(log.Contains("full"));
  Prefs().LimitPages(0);
}

}  // namespace

TEST_F(OfflineServer, AVisitsReplayIsStoredWithItsRackAndReplacedByTheNextVisit) {
  StoreRooms({Room(0, RoomModel::State::Lock, -1)});
  auto first = PendingVisitOf(Prefs(), 0);
  first->replay = "43485250";
  // The helper stored the visit before it had a replay, so it is added again for the store to hold
  // the same record as the request.
  PendingVisits::Add(Prefs(), *first);
  Call<std::any>(EProtocol::EndVisit, {first});
  // Through the pending record's text as well: a restart delivers what was written.
  EXPECT_EQ(PendingVisitModel::FromJson(json::parse(first->ToJson().dump()))->replay, "43485250");
  EXPECT_EQ(std::any_cast<std::string>(Call<std::any>(EProtocol::GetRoomReplay, {int32_t{0}})), "43485250");
  // A room without a replay answers with an empty string, not with an empty std::any, so callers
  // can cast the result in either case.
  EXPECT_EQ(std::any_cast<std::string>(Call<std::any>(EProtocol::GetRoomReplay, {int32_t{7}})), "") << "a room with none";

  // A later visit without a record leaves no replay of the earlier one beside its rack.
  StoreRooms({Room(0, RoomModel::State::Lock, -1)});
  // Has no replay set, and is made with a new id, so the server takes it as another visit and not
  // as the first one sent again.
  const auto second = PendingVisitOf(Prefs(), 0);
  Call<std::any>(EProtocol::EndVisit, {second});
  // Had the old replay stayed, it would show a visit that does not lead to the rack now stored for
  // the room.
  EXPECT_EQ(std::any_cast<std::string>(Call<std::any>(EProtocol::GetRoomReplay, {int32_t{0}})), "");
}
