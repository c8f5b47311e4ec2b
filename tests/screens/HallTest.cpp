/*
 * Drives the hall screen through its number formats, room list, room entry, pull to refresh and
 * header. The fixture binds a server that records requests, and a test plays the server's part by
 * calling a recorded callback with an answer of its choice. Displaying the hall already sends a
 * room-list request, so each test of the fixture starts with that one open and either answers it,
 * lets it time out or fills the list directly. Time advances by running frames, which makes
 * overlays and timeouts depend on how many frames a test runs.
 */
#include "screens/hall/HallUIView.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/EngineComponents.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponents.h"
#include "framework/bind/Binder.h"
#include "framework/events/EventDistribute.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "framework/views/ViewComponents.h"
#include "framework/views/WaitingBlockView.h"
#include "screens/ScreenComponents.h"
#include "screens/hall/HallFormat.h"
#include "screens/hall/HallRoomListMono.h"
#include "screens/hall/HallTopMono.h"
#include "screens/hall/RoomContent.h"
#include "screens/hall/RoomEntry.h"
#include "screens/hall/ScrollViewEventHandle.h"
#include "support/RecordingServer.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rooms = std::vector<std::shared_ptr<RoomModel>>;
// Differs from 3, the last visitor that Room sets by default, so a room counts as played by
// somebody else unless a test passes this id.
constexpr int32_t kLocal = 7;

TEST(HallFormat, RoomNumbersHaveSixDigitsAndCountsNoLeadingZerosAndNothingForZero) {
  struct Case {
    int64_t value;
    const char* room;
    const char* count;
  };
  // Padding is a minimum width: 5 becomes 000,005, while 1234567 keeps its seven digits. The minus
  // sign stands before the padding and is not counted in it. Count turns zero into an empty text,
  // which the header test relies on for an empty purse.
  for (const Case& c : {Case{0, "000,000", ""}, Case{5, "000,005", "5"}, Case{1234, "001,234", "1,234"},
                        Case{999999, "999,999", "999,999"}, Case{1234567, "1,234,567", "1,234,567"},
                        Case{-5, "-000,005", "-5"}}) {
    EXPECT_EQ(HallFormat::RoomNumber(c.value), c.room) << c.value;
    EXPECT_EQ(HallFormat::Count(c.value), c.count) << c.value;
  }
}

// By default a room the local player may enter: free, and last visited by another. The MVP id -1
// means there is no best visit, so showing the room needs no player's name.
std::shared_ptr<RoomModel> Room(int32_t id, RoomModel::State state = RoomModel::State::Unlock, int32_t last = 3) {
  auto room = RoomModel::CreateOriginalModel(id);
  room->state = state;
  room->lastPlayerID = last;
  room->mvpPlayerID = -1;
  return room;
}

class Hall : public ::testing::Test {
 protected:
  // Components, player id and server are all in place before Display, because showing the hall
  // leads to its first request.
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    RegisterViewComponents();
    RegisterScreenComponents();
    Engine::InputSystem::Get();
    PrefsWrapper::BindService();
    GameDataManager::GetPlayerData()->id = kLocal;
    Vorel::Bind::Binder::Bind<IServerOperation>().To(std::shared_ptr<IServerOperation>(server));
    view = UIManager::GetInstance()->Display<HallUIView>(std::make_shared<HallContent>());
    list = view->RoomListMono();
    Seconds(0.5);
  }
  void Seconds(double seconds) {
    // Rounds to whole frames at 60 per second, so 0.05 s is 3 frames. Without the added 0.5, a
    // product slightly below 3 would be cut to 2.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) runtime.Frame(1.0 / 60.0);
  }
  /// Answers the last send of `code` and lets the overlay go.
  void Answer(EProtocol code, std::any result) {
    // Searches from the newest request back, as older ones with the same code stay in the record
    // after they have been answered.
    for (auto it = server->sent.rbegin(); it != server->sent.rend(); ++it) {
      if (it->code != code) continue;
      // The callback is copied out first: calling it may send another request, and the growing
      // record could move the entry it came from.
      auto callBack = it->callBack;
      callBack(code, std::move(result));
      Seconds(0.2);
      return;
    }
    // Marks the test as failed but lets it go on, so the checks after the call still run.
    ADD_FAILURE() << "nothing sent with " << ProtocolName(code);
  }
  void ShowRooms(const Rooms& rooms) {
    // Fills the list without the server, so neither a request nor the filtering of the offered
    // rooms is involved. The few frames afterwards let the items settle.
    list->SetRoomList(rooms, HallRoomListMono::Mode::New);
    Seconds(0.05);
  }
  /// The room ids of the active items, in list order.
  std::vector<int32_t> ShownIds() const {
    std::vector<int32_t> ids;
    for (RoomContent* item : list->Items()) {
      if (item->GetGameObject()->ActiveSelf()) ids.push_back(item->Room()->id);
    }
    return ids;
  }
  template <class V>
  static bool Shown() {
    return UIManager::GetInstance()->FindDisplayUIView<V>() != nullptr;
  }

  TestSupport::TempDir dir;
  // Declared after the folder it works in, so it is destroyed first, while the folder still
  // exists.
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  std::shared_ptr<TestSupport::RecordingServer> server = std::make_shared<TestSupport::RecordingServer>();
  // Both pointers are borrowed: SetUp takes them from the UI manager's view, and the fixture never
  // frees them.
  HallUIView* view = nullptr;
  HallRoomListMono* list = nullptr;
};

TEST_F(Hall, ShowingAsksForTheNewRoomsBehindTheOverlayAndFillsTheList) {
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(server->Count(EProtocol::GetRoomList), 1u);
  EXPECT_TRUE(Shown<WaitingBlockView>());
  // Calls the room-list callback with the code of another request, to show that the code is
  // compared before the rooms are used.
  server->sent.back().callBack(EProtocol::GetRoom, Rooms{Room(9)});
  EXPECT_TRUE(list->Items().empty()) << "an answer of another code is ignored";
  Answer(EProtocol::GetRoomList, Rooms{Room(5)});
  EXPECT_FALSE(Shown<WaitingBlockView>());
  ASSERT_EQ(ShownIds(), std::vector<int32_t>{5});
  RoomContent* item = list->Items()[0];
  EXPECT_EQ(item->roomId->text, "000,005");
  EXPECT_EQ(item->remindBall->text, "15 / 15");
  EXPECT_EQ(item->mvpName->text, "No best visit yet") << "no MVP: the item says so";
  EXPECT_TRUE(item->intoRoom->interactable);
}

TEST_F(Hall, TheListReusesItsItemsAndMovesPlayableRoomsUp) {
  // Finished rooms are never moved up, so the order stays as given and these steps show the reuse
  // of items alone.
  const auto over = RoomModel::State::Over;
  ShowRooms({Room(1, over), Room(2, over), Room(3, over), Room(4, over), Room(5, over)});
  const std::vector<RoomContent*> five = list->Items();
  ASSERT_EQ(five.size(), 5u);

  ShowRooms({Room(11, over), Room(12, over)});
  EXPECT_EQ(ShownIds(), (std::vector<int32_t>{11, 12}));
  // The list of items does not shrink: two rooms leave five items, of which three are inactive,
  // and six rooms later add just one more.
  EXPECT_EQ(list->Items(), five) << "items 3 to 5 stay, inactive";

  ShowRooms({Room(21, over), Room(22, over), Room(23, over), Room(24, over), Room(25, over), Room(26, over)});
  const auto six = list->Items();
  ASSERT_EQ(six.size(), 6u) << "one item added";
  EXPECT_TRUE(std::equal(five.begin(), five.end(), six.begin())) << "the five reactivated, in place";
  EXPECT_EQ(ShownIds(), (std::vector<int32_t>{21, 22, 23, 24, 25, 26}));

  // The reordering walks up without counting again after each move.
  struct Case {
    const char* what;
    Rooms rooms;
    std::vector<int32_t> order;
  };
  // The expected orders fit a walk from the last place to the first that moves each playable room
  // it meets to the top. Rooms 1, 2, 3 become 3, 1, 2; the next place up now holds room 1, giving
  // 1, 3, 2. Room 2 is passed over because the move shifted it down to a place already visited.
  const Case cases[] = {
      {"three playable", {Room(1), Room(2), Room(3)}, {1, 3, 2}},
      {"the player's own last visit and a finished room stay below",
       {Room(1, RoomModel::State::Over), Room(2, RoomModel::State::Unlock, kLocal), Room(3)}, {3, 1, 2}},
      {"an occupied room is not playable", {Room(1, RoomModel::State::Lock), Room(2)}, {2, 1}},
  };
  for (const Case& c : cases) {
    ShowRooms(c.rooms);
    EXPECT_EQ(ShownIds(), c.order) << c.what;
  }
}

TEST_F(Hall, ALongListHasItemsOnlyForTheRowsInViewAndTheyFollowTheScroll) {
  Rooms rooms;
  // Even ids are playable and odd ones finished, so the long list is reordered as well and its top
  // need not be room 0.
  for (int32_t id = 0; id < 1000; ++id) rooms.push_back(Room(id, id % 2 ? RoomModel::State::Over : RoomModel::State::Unlock));
  ShowRooms(rooms);
  const auto items = list->Items();
  ASSERT_GE(items.size(), 4u);
  EXPECT_LE(items.size(), 8u) << "items for the rows in view, not one per room";
  ASSERT_EQ(list->ShownRooms().size(), 1000u);
  EXPECT_EQ(ShownIds()[0], list->ShownRooms()[0]->id) << "the first item shows the top of the reordered list";

  auto* scroll = list->GetComponent<Engine::ScrollRect>();
  auto* viewport = scroll->viewport.Get();
  // Position 1 is the top of the list and 0 the bottom. The middle comes first, so both ends are
  // reached by a jump.
  for (const float position : {0.5f, 0.0f, 1.0f}) {
    scroll->SetVerticalNormalizedPosition(position);
    // Stops leftover movement, which could otherwise carry the list away from the position just
    // set.
    scroll->StopMovement();
    Seconds(0.05);
    EXPECT_EQ(list->Items(), items) << "the same items, reused";
    // Every item shows the room of the row it stands on, and the view is covered by them.
    const Engine::UiRect view = viewport->ScreenRect();
    float covered = 0.0f;
    for (RoomContent* item : list->Items()) {
      if (!item->GetGameObject()->ActiveSelf()) continue;
      const auto& shown = list->ShownRooms();
      const auto at = std::find(shown.begin(), shown.end(), item->Room()) - shown.begin();
      // Items keep the order of the rows: the item at place k shows row FirstShown + k. If the
      // first shown row is 500, the third item must show row 502.
      EXPECT_EQ(at, list->FirstShown() + (std::find(items.begin(), items.end(), item) - items.begin()));
      const Engine::UiRect r = item->GetComponent<Engine::RectTransform>()->ScreenRect();
      // Adds the height each item shares with the view; an item wholly outside would give a
      // negative overlap and is counted as 0.
      covered += std::max(0.0f, std::min(r.max.y, view.max.y) - std::max(r.min.y, view.min.y));
    }
    EXPECT_GT(covered, view.Height() * 0.7f) << "at " << position;
    if (position == 0.0f) {
      // With six items over 1000 rooms the first shown row would be 994, and 994 + 6 - 1 = 999 is
      // the last index.
      EXPECT_EQ(list->ShownRooms()[list->FirstShown() + items.size() - 1]->id, list->ShownRooms().back()->id)
          << "at the bottom the last item shows the last room";
    }
  }
}

TEST_F(Hall, AnEmptyListSaysWhatToDoForEachModeAndAnOccupiedRoomCannotBeEntered) {
  ShowRooms({Room(1, RoomModel::State::Lock)});
  EXPECT_FALSE(list->Items()[0]->intoRoom->interactable);
  EXPECT_FALSE(list->emptyState->ActiveSelf());
  // The hint depends on the mode passed with the empty list, so both modes are set here without
  // any server answer.
  list->SetRoomList({}, HallRoomListMono::Mode::History);
  EXPECT_TRUE(list->emptyState->ActiveSelf());
  EXPECT_EQ(list->emptyText->text, "Rooms you play show up here.");
  list->SetRoomList({}, HallRoomListMono::Mode::New);
  EXPECT_EQ(list->emptyText->text, "No rooms to play right now. Pull down to look again.");
}

TEST_F(Hall, TheMvpOfAnEarlierRoomNeverLandsOnAReusedItem) {
  auto first = Room(1);
  first->mvpPlayerID = 40;
  first->mvpBallCount = 4;
  // Showing this room sends a request for its best player, which is still open when the item is
  // given another room below.
  ShowRooms({first});
  ShowRooms({Room(2)});  // the same item, now a room without MVP
  auto player = PlayerDataModel::CreateOriginalModel();
  player->name = "Old Best";
  Answer(EProtocol::GetPlayer, std::vector<std::shared_ptr<PlayerDataModel>>{player});
  EXPECT_EQ(list->Items()[0]->mvpName->text, "No best visit yet");

  // The room is shown again, and now the answer finds the item still on it, so the name may be
  // filled in.
  ShowRooms({first});
  Answer(EProtocol::GetPlayer, std::vector<std::shared_ptr<PlayerDataModel>>{player});
  EXPECT_EQ(list->Items()[0]->mvpName->text, "Old Best");
  EXPECT_EQ(list->Items()[0]->mvpBest->text, "Best visit: 4 balls");
}

TEST_F(Hall, TheButtonSaysWhatAPressDoesAndOnlyAPlayableRoomTakesOne) {
  struct Case {
    const char* what;
    std::shared_ptr<RoomModel> room;
    const char* label;
    bool pressable;
  };
  // Finished outranks the last visitor: a finished room he visited last reads Finished, not Your
  // rack. A last visitor of -1 means nobody has played yet, which leaves the room open to him.
  const Case cases[] = {
      {"free, last played by another", Room(1), "Play", true},
      {"fresh", Room(2, RoomModel::State::Unlock, -1), "Play", true},
      {"his own last visit", Room(3, RoomModel::State::Unlock, kLocal), "Your rack", false},
      {"occupied", Room(4, RoomModel::State::Lock), "In play", false},
      {"finished", Room(5, RoomModel::State::Over), "Finished", false},
      {"finished on his visit", Room(6, RoomModel::State::Over, kLocal), "Finished", false},
  };
  for (const Case& c : cases) {
    ShowRooms({c.room});
    RoomContent* item = list->Items()[0];
    EXPECT_EQ(item->roomState->text, c.label) << c.what;
    EXPECT_EQ(item->intoRoom->interactable, c.pressable) << c.what;
  }
}

TEST_F(Hall, NewRoomsAreThoseHeMayEnterNowAndPlayedRoomsTheRest) {
  auto played = Room(8, RoomModel::State::Over, kLocal);
  GameDataManager::GetPlayerData()->rooms = {8};
  // Rooms 2 and 3 are left out of the new list but not forgotten; they come back below as the tail
  // of the played rooms. Rooms 1 and 4 swap because 4, the last one, is moved to the top first.
  Answer(EProtocol::GetRoomList, Rooms{Room(1), Room(2, RoomModel::State::Unlock, kLocal), Room(3, RoomModel::State::Lock),
                                       Room(4, RoomModel::State::Unlock, -1)});
  EXPECT_EQ(ShownIds(), (std::vector<int32_t>{4, 1})) << "the two he may enter (in the list's own order)";

  view->RefreshOldRoom();
  Answer(EProtocol::GetRoom, Rooms{played});
  EXPECT_EQ(list->DisplayMode(), HallRoomListMono::Mode::History);
  // None of the three can be entered, so the reordering leaves them as they were joined.
  EXPECT_EQ(ShownIds(), (std::vector<int32_t>{8, 2, 3})) << "his rooms, then the offered ones he cannot enter";
}

TEST_F(Hall, TheBestVisitColumnWaitsForItsAnswerOrShowsTheLastKnownName) {
  auto room = Room(1);
  room->mvpPlayerID = 40;
  room->mvpBallCount = 3;
  ShowRooms({room});
  RoomContent* item = list->Items()[0];
  // The name needs an answer from the server and stays blank until then; the ball count is part of
  // the room and shows at once.
  EXPECT_EQ(item->mvpName->text, "") << "no \"no best visit\" for a room that has one";
  EXPECT_EQ(item->mvpBest->text, "Best visit: 3 balls");
  auto player = PlayerDataModel::CreateOriginalModel();
  player->name = "Kai Moreno";
  Answer(EProtocol::GetPlayer, std::vector<std::shared_ptr<PlayerDataModel>>{player});
  EXPECT_EQ(item->mvpName->text, "Kai Moreno");

  // A later answer about the room (a new record of it): the name known so far at once.
  auto again = std::make_shared<RoomModel>(*room);
  // Changes only the count in the copied record. It also covers the singular, as 1 gives "1 ball"
  // where 3 gave "3 balls".
  again->mvpBallCount = 1;
  ShowRooms({again});
  EXPECT_EQ(item->mvpName->text, "Kai Moreno");
  EXPECT_EQ(item->mvpBest->text, "Best visit: 1 ball");
}

TEST_F(Hall, EachEntryRefusalIsToldAndHandsBackOnlyWhatItsLockTook) {
  // Switches the language for the rest of the test, so the notices are expected in Chinese.
  const TestSupport::ScopedLanguage zh("zh");
  struct Case {
    const char* what;
    std::any answer;
    const char* notice;  // none: logged only
    bool handedBack;
  };
  // A room that comes back free or finished was locked by this request and has to be returned. An
  // occupied one is held by somebody else, so handing it back would release a lock that is not
  // his. The last two answers name no room that could be returned.
  const Case cases[] = {
      {"own last visit", Rooms{Room(1, RoomModel::State::Unlock, kLocal)}, "等待其他玩家挑战", true},
      {"finished", Rooms{Room(1, RoomModel::State::Over)}, "此房间已结束", true},
      {"occupied", Rooms{Room(1, RoomModel::State::Lock)}, "房间有人进入，请稍等", false},
      {"unknown room", Rooms{}, nullptr, false},
      {"not a room list", std::string("junk"), nullptr, false},
  };
  for (const Case& c : cases) {
    // Clears earlier requests, so the counts below belong to this case alone.
    server->sent.clear();
    view->IntoRoom(Room(1));
    ASSERT_EQ(server->Count(EProtocol::GetRoom), 1u) << c.what;
    EXPECT_EQ(std::any_cast<int32_t>(server->sent[0].args.at(0)), 1);
    EXPECT_TRUE(std::any_cast<bool>(server->sent[0].args.at(1))) << "with the lock";
    EXPECT_TRUE(Shown<WaitingBlockView>()) << c.what;
    Answer(EProtocol::GetRoom, c.answer);
    EXPECT_EQ(server->Count(EProtocol::UpRoom), c.handedBack ? 1u : 0u) << c.what;
    if (c.handedBack) {
      EXPECT_FALSE(Shown<PopUpsOK>()) << c.what << ": told once the hand-back is answered";
      // The hand-back is answered with an empty value; only after that is the notice looked for.
      Answer(EProtocol::UpRoom, {});
    }
    auto* popUp = UIManager::GetInstance()->FindDisplayUIView<PopUpsOK>();
    if (c.notice) {
      ASSERT_NE(popUp, nullptr) << c.what;
      EXPECT_EQ(popUp->Pop_Ups_Prompt_Text(), "Massage");
      EXPECT_EQ(popUp->Prompt_Text(), c.notice);
      // Closes the notice and gives it time to go, or the next case would find this one still on
      // display.
      popUp->Active_OK();
      Seconds(0.5);
    } else {
      EXPECT_EQ(popUp, nullptr) << c.what;
    }
    EXPECT_FALSE(Shown<WaitingBlockView>()) << c.what;
    EXPECT_TRUE(Shown<HallUIView>()) << c.what;
  }
}

TEST_F(Hall, AnUnansweredRequestEndsInANoticeAfterFifteenSecondsAndALateEntryIsHandedBack) {
  // SetUp has already run half a second, so this reaches about 14.5 s, just under the limit of 15;
  // the next 1.5 s carry it past.
  Seconds(RoomEntry::TIME_OUT_SECONDS - 1);
  EXPECT_TRUE(Shown<WaitingBlockView>()) << "the list is still awaited";
  Seconds(1.5);
  EXPECT_FALSE(Shown<WaitingBlockView>());
  auto* popUp = UIManager::GetInstance()->FindDisplayUIView<PopUpsOK>();
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(popUp->Prompt_Text(), "The server did not answer. Please try again later.");
  popUp->Active_OK();
  // A late list is still welcome because asking for it locked nothing, unlike the late entry
  // further down.
  Answer(EProtocol::GetRoomList, Rooms{Room(3)});
  EXPECT_EQ(ShownIds(), std::vector<int32_t>{3}) << "a late list still fills";

  view->IntoRoom(Room(3));
  Seconds(RoomEntry::TIME_OUT_SECONDS + 0.5);
  EXPECT_FALSE(Shown<WaitingBlockView>());
  // The hall has stopped waiting, but the request asked for the lock and the server granted it.
  // Unless the room were returned, it would stay locked with nobody in it.
  Answer(EProtocol::GetRoom, Rooms{Room(3)});
  EXPECT_EQ(server->Count(EProtocol::UpRoom), 1u) << "the room the late lock took goes back";
  EXPECT_TRUE(Shown<HallUIView>()) << "and the player stays in the hall";
}

TEST_F(Hall, PullingPastTheTopArmsAndLettingGoRefreshesTheCurrentListOnce) {
  Answer(EProtocol::GetRoomList, Rooms{Room(1)});
  auto* pull = view->GetGameObject()->GetComponentInChildren<ScrollViewEventHandle>(true);
  ASSERT_NE(pull, nullptr);
  ASSERT_LT(pull->minValue, pull->maxValue);
  EXPECT_GT(pull->maxValue, 1.0f) << "beyond the list's resting top";
  EXPECT_NEAR(pull->PullPosition(), 1.0f, 0.05f) << "a short list at rest reads as the top, below minValue";
  // Arming happens above maxValue and disarming below minValue. A list at rest must lie under
  // minValue, or an armed pull would never come back to its resting state.
  EXPECT_LT(pull->PullPosition(), pull->minValue);

  const size_t before = server->Count(EProtocol::GetRoomList);
  EXPECT_EQ(pull->content->text, "Pull to refresh");
  // Passing maxValue only arms the pull; the refresh is sent when the position falls back.
  pull->ChangeValue({0, pull->maxValue + 0.05f});
  EXPECT_TRUE(pull->IsLock());
  EXPECT_EQ(pull->content->text, "Release to refresh");
  {
    // The system's own hints, in Chinese; the armed hint follows the switch.
    const TestSupport::ScopedLanguage zh("zh");
    // Texts already on screen do not change with the language alone, so they are asked to
    // translate again. The hint must stay the armed one, in the new language.
    Vorel::Strings::Relocalize();
    EXPECT_EQ(pull->content->text, "松手刷新");
    pull->ChangeValue({0, pull->maxValue + 0.1f});
    // No pointer is down, so coming back to the resting top counts as letting go and sends the
    // refresh.
    pull->ChangeValue({0, 1.0f});
    EXPECT_FALSE(pull->IsLock());
    EXPECT_EQ(pull->content->text, "下拉刷新");
  }
  Vorel::Strings::Relocalize();
  EXPECT_EQ(pull->content->text, "Pull to refresh");
  EXPECT_EQ(server->Count(EProtocol::GetRoomList), before + 1) << "released: one refresh";
  pull->ChangeValue({0, 0.5f});
  EXPECT_EQ(server->Count(EProtocol::GetRoomList), before + 1) << "disarmed: no second one";
  // Answers the refresh so that it is no longer open when the next pull begins.
  Answer(EProtocol::GetRoomList, Rooms{Room(1)});

  // Still touching when it comes back: disarmed without a refresh.
  Engine::InputEvent down;
  down.kind = Engine::InputEvent::Kind::PointerDown;
  down.position = {5, 5};
  Engine::InputSystem::Get().Queue(down);
  // A queued event takes effect when a frame runs, so the touch counts as held from here until the
  // matching release is processed.
  runtime.Frame(1.0 / 60.0);
  pull->ChangeValue({0, pull->maxValue + 0.05f});
  pull->ChangeValue({0, 1.0f});
  EXPECT_FALSE(pull->IsLock());
  EXPECT_EQ(server->Count(EProtocol::GetRoomList), before + 1);

  // The played-rooms list refreshes as itself.
  Engine::InputEvent up = down;
  up.kind = Engine::InputEvent::Kind::PointerUp;
  Engine::InputSystem::Get().Queue(up);
  runtime.Frame(1.0 / 60.0);
  // The ids are stored before the button is pressed, because the request for played rooms is built
  // from them.
  GameDataManager::GetPlayerData()->rooms = {4, 6};
  view->oldRoomBtn->onClick.Invoke();
  Answer(EProtocol::GetRoom, Rooms{Room(4), Room(6)});
  EXPECT_EQ(list->DisplayMode(), HallRoomListMono::Mode::History);
  pull->ChangeValue({0, pull->maxValue + 0.05f});
  pull->ChangeValue({0, 1.0f});
  const auto args = server->sent.back().args;
  EXPECT_EQ(server->sent.back().code, EProtocol::GetRoom);
  EXPECT_EQ(std::any_cast<std::vector<int32_t>>(args.at(0)), (std::vector<int32_t>{4, 6}));
  // One flag for each room, all false: looking at the played rooms must not lock them, whereas
  // entering a room sends true.
  EXPECT_EQ(std::any_cast<std::vector<bool>>(args.at(1)), (std::vector<bool>{false, false}));
}

TEST_F(Hall, TheHeaderShowsThePlayerAndFollowsHisCoins) {
  HallTopMono* top = view->TopMono();
  ASSERT_NE(top, nullptr);
  auto player = GameDataManager::GetPlayerData();
  player->name = "Mira";
  player->exp = 30;
  // Name and experience were written straight into the player's data, which tells nobody, so the
  // event is raised by hand to make the header read them.
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_SELF_GAME_DATA);
  EXPECT_EQ(top->userName->text, "Mira");
  EXPECT_EQ(top->userLevel->text, "1");
  EXPECT_EQ(top->coin->text, "500");
  EXPECT_EQ(top->cash->text, "0");
  // 500 + 734 = 1,234 shows the thousands separator; taking 1,234 away again leaves 0, which the
  // coin field shows as an empty text, while the cash field above writes its zero out.
  ASSERT_TRUE(GameDataManager::ChangePlayerCoin(734));
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_COIN);
  EXPECT_EQ(top->coin->text, "1,234");
  ASSERT_TRUE(GameDataManager::ChangePlayerCoin(-1234));
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::ADD_SELF_COIN);
  EXPECT_EQ(top->coin->text, "");
}

}  // namespace
