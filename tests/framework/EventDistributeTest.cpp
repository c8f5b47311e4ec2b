/*
 * Checks the global event bus, which calls the callbacks registered under an event kind when that
 * kind is raised and hands them a typed value. The ordering tests let handlers append to a shared
 * string and compare it. The value tests go through RaiseAndCatch, which registers a Catcher, runs
 * the raise and returns the event received. Dispatch is synchronous, so results are ready as soon
 * as DisposeEvent returns. Callbacks match by identity, so a test removes one by building an equal
 * Callback. Further tests cover targets that die while registered and value types the compiler
 * must refuse.
 */
#include "framework/events/EventDistribute.h"
#include "framework/events/ScopedListener.h"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Reg::AppEvent;
using Reg::AppEventType;
using Reg::Callback;
using Reg::EventDistribute;
using Reg::MultValue;

// The bus is global: every test starts and ends with it empty.
class EventDistributeTest : public ::testing::Test {
 protected:
  void SetUp() override { EventDistribute::RemoveAll(); }
  // Handlers left on the bus point at locals of the finished test body, so they have to go before
  // another test raises anything.
  void TearDown() override { EventDistribute::RemoveAll(); }
};

// Appends its name to a shared log on every call.
struct Recorder {
  std::string name;
  // Not owned: the string has to live as long as the recorder can still be called.
  std::string* log;
  void OnEvent(const AppEvent&) { *log += name; }
};

// Keeps the last event it received.
struct Catcher {
  // Empty until the first call, which tells a handler that never ran from one that received an
  // event without a value.
  std::optional<AppEvent> last;
  void OnEvent(const AppEvent& evt) { last = evt; }
};

// The raise passed in has to publish GAME_OVER, the only kind the catcher listens to. The catcher
// is a local, so it is removed before returning, through a second Callback equal to the first. If
// nothing arrived, the test is marked as failed and an empty event is returned, so the caller can
// go on.
AppEvent RaiseAndCatch(const std::function<void()>& raise) {
  Catcher catcher;
  EventDistribute::AddLintener(AppEventType::GAME_OVER, Callback::Create(&catcher, &Catcher::OnEvent));
  raise();
  EventDistribute::RemoveLister(AppEventType::GAME_OVER, Callback::Create(&catcher, &Catcher::OnEvent));
  EXPECT_TRUE(catcher.last.has_value());
  return catcher.last.value_or(AppEvent{});
}

// Pins both the numeric values and the exact spelling of the names, odd ones included, so
// inserting a kind in the middle or correcting a name fails here.
TEST(AppEventTypeTest, NumbersAndNamesAreFixed) {
  const std::vector<std::pair<AppEventType, const char*>> cases = {
      {AppEventType::CUE_MOUSE_DOWN, "CUE_MOUSE_DOWN"},
      {AppEventType::BALCK_BALL_ENTER, "BALCK_BALL_ENTER"},
      {AppEventType::CHANGE_MENMBER, "CHANGE_MENMBER"},
      {AppEventType::GET_ROOM_Data_INFO_BY_ID, "GET_ROOM_Data_INFO_BY_ID"},
      {AppEventType::CHANGE_CUE_SENSITITY, "CHANGE_CUE_SENSITITY"},
      {AppEventType::MATCH_PLAYERS_TO_UI_MSA, "MATCH_PLAYERS_TO_UI_MSA"},
  };
  // Runs parallel to cases: entry i is the number expected for case i, for example 27 for
  // GET_ROOM_Data_INFO_BY_ID.
  const std::vector<int32_t> numbers = {0, 8, 10, 27, 32, 38};
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(static_cast<int32_t>(cases[i].first), numbers[i]) << cases[i].second;
    EXPECT_STREQ(Reg::ToString(cases[i].first), cases[i].second);
  }
  // 39 is one past the highest number checked above; a number without a name gets a fixed text
  // instead of a null pointer.
  EXPECT_STREQ(Reg::ToString(static_cast<AppEventType>(39)), "UNKNOWN_EVENT");
}

// Each step is "+X" (register X) or "-X" (remove X) for CUE_ENTER, always with a freshly made
// Callback, so matching goes by identity and not by the object registered.
TEST_F(EventDistributeTest, RegistrationSequencesGiveCallOrder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"+A", "A"},
      {"+A+A", "A"},           // once, not twice
      {"+A+B+A", "BA"},        // re-registering moves to the end
      {"+A-A", ""},            // empty entry raises quietly
      {"+A-A+A", "A"},         // works again after removal
      {"+A+B-A", "B"},
      {"+A+B+C-B", "AC"},
      {"+A-B", "A"},           // removing an unregistered handler changes nothing
  };
  for (const auto& [steps, expected] : cases) {
    // The handlers of the previous case point at recorders that no longer exist, so the bus is
    // emptied before each case.
    EventDistribute::RemoveAll();
    std::string log;
    // Elements of a std::map keep their address when others are inserted. The repeated Create
    // calls for one letter therefore see the same target, which the matching relies on.
    std::map<char, Recorder> recorders;
    for (char name : std::string("ABC")) recorders[name] = Recorder{std::string(1, name), &log};
    // Reads two characters at a time. For "+A+B+A" that is add A, add B, add A again; the last
    // step moves A behind B, so the raise logs "BA".
    for (size_t i = 0; i + 1 < steps.size(); i += 2) {
      const Callback callback = Callback::Create(&recorders[steps[i + 1]], &Recorder::OnEvent);
      if (steps[i] == '+') {
        EventDistribute::AddLintener(AppEventType::CUE_ENTER, callback);
      } else {
        EventDistribute::RemoveLister(AppEventType::CUE_ENTER, callback);
      }
    }
    EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);
    EXPECT_EQ(log, expected) << steps;
  }
}

// Tells apart a kind that has no entry, where removal throws, from one whose entry is merely
// empty, where removal does nothing.
TEST_F(EventDistributeTest, RemovingFromAKindWithoutEntryThrowsNamingIt) {
  std::string log;
  Recorder a{"A", &log};
  const Callback callback = Callback::Create(&a, &Recorder::OnEvent);
  try {
    EventDistribute::RemoveLister(AppEventType::CHANGE_MENMBER, callback);
    FAIL() << "expected std::out_of_range";
  } catch (const std::out_of_range& error) {
    EXPECT_NE(std::string(error.what()).find("CHANGE_MENMBER"), std::string::npos) << error.what();
  }

  // The entry outlives its last handler, so a second removal is fine; RemoveAllLister deletes it.
  EventDistribute::AddLintener(AppEventType::CHANGE_MENMBER, callback);
  EventDistribute::RemoveLister(AppEventType::CHANGE_MENMBER, callback);
  // Must stay an ASSERT: at() on the next line would throw if the entry were gone.
  ASSERT_EQ(EventDistribute::instance().MapsCalls().count(AppEventType::CHANGE_MENMBER), 1u);
  EXPECT_TRUE(EventDistribute::instance().MapsCalls().at(AppEventType::CHANGE_MENMBER).Empty());
  EXPECT_NO_THROW(EventDistribute::RemoveLister(AppEventType::CHANGE_MENMBER, callback));
  EventDistribute::RemoveAllLister(AppEventType::CHANGE_MENMBER);
  EXPECT_THROW(EventDistribute::RemoveLister(AppEventType::CHANGE_MENMBER, callback), std::out_of_range);
}

TEST_F(EventDistributeTest, ChangesDuringARaiseCountFromTheNextRaise) {
  std::string log;
  Recorder b{"B", &log};
  Recorder c{"C", &log};
  // A removes B and adds C while the kind is being raised.
  Callback a(&log, "A", [&](const AppEvent&) {
    // Both changes hit the kind being raised right now, so the running raise must not walk a list
    // that they alter.
    log += "A";
    EventDistribute::RemoveLister(AppEventType::CUE_EXIT, Callback::Create(&b, &Recorder::OnEvent));
    EventDistribute::AddLintener(AppEventType::CUE_EXIT, Callback::Create(&c, &Recorder::OnEvent));
  });
  EventDistribute::AddLintener(AppEventType::CUE_EXIT, a);
  EventDistribute::AddLintener(AppEventType::CUE_EXIT, Callback::Create(&b, &Recorder::OnEvent));

  EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
  // B was removed and C added before B's turn, yet the first raise keeps the list it started with.
  EXPECT_EQ(log, "AB");
  log.clear();
  // The list is now A, C. A again removes B, which is no longer there, and registers C again,
  // which still leaves C in the list once.
  EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
  EXPECT_EQ(log, "AC");
}

TEST_F(EventDistributeTest, NestedRaiseIsDispatchedInsideTheOuterOne) {
  std::string log;
  Recorder inner{"i", &log};
  Recorder after{"2", &log};
  EventDistribute::AddLintener(AppEventType::CUE_ENTER, Callback::Create(&inner, &Recorder::OnEvent));
  // The target here is just an address that serves as identity, with the key telling apart
  // handlers that share it. The function itself takes no part in matching.
  EventDistribute::AddLintener(AppEventType::CHANGE_MENMBER, Callback(&log, "raise", [&](const AppEvent&) {
                                 log += "1";
                                 EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);
                               }));
  EventDistribute::AddLintener(AppEventType::CHANGE_MENMBER, Callback::Create(&after, &Recorder::OnEvent));

  EventDistribute::DisposeEvent(AppEventType::CHANGE_MENMBER, 1);
  // The inner raise has finished, logging "i", before the outer one goes on to its second handler.
  EXPECT_EQ(log, "1i2");
}

TEST_F(EventDistributeTest, HandlerErrorReachesPublisherAndStopsTheRaise) {
  std::string log;
  Recorder later{"L", &log};
  EventDistribute::AddLintener(AppEventType::GAME_OVER, Callback(&log, "throw", [](const AppEvent&) {
                                 throw std::runtime_error("handler failed");
                               }));
  EventDistribute::AddLintener(AppEventType::GAME_OVER, Callback::Create(&later, &Recorder::OnEvent));

  // The exception passes through DisposeEvent to the code that raised the event, and the handler
  // registered after the throwing one is not called.
  EXPECT_THROW(EventDistribute::DisposeEvent(AppEventType::GAME_OVER), std::runtime_error);
  EXPECT_EQ(log, "");
  // The bus is left usable.
  EventDistribute::RemoveLister(AppEventType::GAME_OVER, Callback(&log, "throw", nullptr));
  // With the throwing handler removed, the later one is reached, which shows that the failed raise
  // left the list intact.
  EventDistribute::DisposeEvent(AppEventType::GAME_OVER);
  EXPECT_EQ(log, "L");
}

TEST_F(EventDistributeTest, KeyedCallbacksMatchByTargetAndKey) {
  int calls = 0;
  int otherTarget = 0;
  // One function is used for all four registrations, so only target and key can make them differ.
  auto count = [&](const AppEvent&) { ++calls; };
  EventDistribute::AddLintener(AppEventType::BALL_STOP_ROLL_END, Callback(&calls, "count", count));
  EventDistribute::AddLintener(AppEventType::BALL_STOP_ROLL_END, Callback(&calls, "count", count));  // same
  EventDistribute::AddLintener(AppEventType::BALL_STOP_ROLL_END, Callback(&calls, "again", count));
  EventDistribute::AddLintener(AppEventType::BALL_STOP_ROLL_END, Callback(&otherTarget, "count", count));
  EventDistribute::DisposeEvent(AppEventType::BALL_STOP_ROLL_END);
  // The second registration replaces the first, since target and key are equal. A new key or a new
  // target counts as another handler, which leaves three.
  EXPECT_EQ(calls, 3);

  // Removal needs only the identity, not the function.
  EventDistribute::RemoveLister(AppEventType::BALL_STOP_ROLL_END, Callback(&calls, "count", nullptr));
  EventDistribute::RemoveLister(AppEventType::BALL_STOP_ROLL_END, Callback(&otherTarget, "count", nullptr));
  calls = 0;
  EventDistribute::DisposeEvent(AppEventType::BALL_STOP_ROLL_END);
  // Only the handler with the key "again" is left.
  EXPECT_EQ(calls, 1);
}

// For member handlers the identity is the object together with the method; changing either one
// makes a different callback.
TEST_F(EventDistributeTest, MemberHandlersDifferByTargetAndMethod) {
  struct Twice {
    int first = 0;
    int second = 0;
    void First(const AppEvent&) { ++first; }
    void Second(const AppEvent&) { ++second; }
  };
  Twice x;
  Twice y;
  EXPECT_EQ(Callback::Create(&x, &Twice::First), Callback::Create(&x, &Twice::First));
  EXPECT_FALSE(Callback::Create(&x, &Twice::First) == Callback::Create(&x, &Twice::Second));
  EXPECT_FALSE(Callback::Create(&x, &Twice::First) == Callback::Create(&y, &Twice::First));
  // A keyed callback does not equal a member callback, even when the target is the same and the
  // key spells the method's name. One form cannot remove the other.
  EXPECT_FALSE(Callback::Create(&x, &Twice::First) == Callback(&x, "First", nullptr));
}

// A view-like target owned by a shared_ptr that may die without removing its handler.
struct GuardedView : std::enable_shared_from_this<GuardedView> {
  // The counter and the flag below live in the test, so they can still be read after the view is
  // destroyed.
  int* calls;
  bool* destroyed;
  // Set only by the test that uses CloseSelf, which dereferences it without a check.
  std::shared_ptr<GuardedView>* owner = nullptr;
  GuardedView(int* c, bool* d) : calls(c), destroyed(d) {}
  ~GuardedView() { *destroyed = true; }
  void OnEvent(const AppEvent&) { ++*calls; }
  // Reading members after the reset works only because the bus holds a reference to the target for
  // the duration of the call. Without it the object would be destroyed in the middle of its own
  // method.
  void CloseSelf(const AppEvent&) {
    owner->reset();             // the last owner goes away inside the handler ...
    EXPECT_FALSE(*destroyed);   // ... but the object lives until the handler returns
    ++*calls;
  }
};

TEST_F(EventDistributeTest, HandlerOfDeadTargetIsSkippedAndDropped) {
  int calls = 0;
  bool destroyed = false;
  auto view = std::make_shared<GuardedView>(&calls, &destroyed);
  const Callback callback = Callback::Create(view.get(), &GuardedView::OnEvent);
  // The target is owned by a shared_ptr and derives from enable_shared_from_this, so the callback
  // can watch its lifetime.
  EXPECT_TRUE(callback.IsGuarded());
  EventDistribute::AddLintener(AppEventType::REFRESH_SHOP_GOODS, callback);
  EventDistribute::DisposeEvent(AppEventType::REFRESH_SHOP_GOODS);
  EXPECT_EQ(calls, 1);

  view.reset();
  // The callback is still registered and also held in a local here, so the view can only die if
  // neither of them owns it.
  ASSERT_TRUE(destroyed);
  EventDistribute::DisposeEvent(AppEventType::REFRESH_SHOP_GOODS);
  EXPECT_EQ(calls, 1);
  // The raise that found the target dead also took its handler off the list; the entry itself
  // stays.
  EXPECT_TRUE(EventDistribute::instance().MapsCalls().at(AppEventType::REFRESH_SHOP_GOODS).Empty());
}

TEST_F(EventDistributeTest, TargetKilledEarlierInTheSameRaiseIsSkipped) {
  int calls = 0;
  bool destroyed = false;
  auto view = std::make_shared<GuardedView>(&calls, &destroyed);
  // Registered first, so the view is already dead when its own handler's turn comes in the same
  // raise.
  EventDistribute::AddLintener(AppEventType::CUE_EXIT, Callback(&view, "kill", [&](const AppEvent&) { view.reset(); }));
  EventDistribute::AddLintener(AppEventType::CUE_EXIT, Callback::Create(view.get(), &GuardedView::OnEvent));
  EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
  EXPECT_TRUE(destroyed);
  // Zero calls means the target is checked just before its handler is called, and not once for all
  // handlers at the start of the raise.
  EXPECT_EQ(calls, 0);
}

TEST_F(EventDistributeTest, HandlerMayReleaseItsOwnTarget) {
  int calls = 0;
  bool destroyed = false;
  auto view = std::make_shared<GuardedView>(&calls, &destroyed);
  // Points the view at the only shared_ptr that owns it, so CloseSelf drops the last reference.
  view->owner = &view;
  EventDistribute::AddLintener(AppEventType::CUE_EXIT, Callback::Create(view.get(), &GuardedView::CloseSelf));
  EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
  EXPECT_EQ(calls, 1);
  // The reference held during the call is released by the time DisposeEvent returns, so the view
  // does not outlive the raise.
  EXPECT_TRUE(destroyed);
}

TEST_F(EventDistributeTest, TargetNotOwnedBySharedPtrIsCalledUnguarded) {
  int calls = 0;
  bool destroyed = false;
  // No shared_ptr owns this object, so there is no lifetime to watch. Such a target has to stay
  // alive for as long as its handler can be called; here the fixture empties the bus right after
  // the test body.
  GuardedView onStack(&calls, &destroyed);  // e.g. registering from its own constructor
  const Callback callback = Callback::Create(&onStack, &GuardedView::OnEvent);
  EXPECT_FALSE(callback.IsGuarded());
  EventDistribute::AddLintener(AppEventType::CUE_EXIT, callback);
  EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
  EXPECT_EQ(calls, 1);
}

struct Record {
  int id = 7;
};
// A second base first, so the Record part of a Hall sits at another address than the object.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 1;
};
struct HallRecord : Tagged, Record {};
struct Unrelated {};
// An enum with a fixed int32_t base, read back as the enum type itself rather than as a number.
enum class Flags : int32_t { None = 1, HitError = 2 };

TEST_F(EventDistributeTest, ValuesArriveAsTheirNaturalType) {
  // A raise without an argument carries the int 0. That is not the same as raising nullptr, which
  // carries no value at all.
  EXPECT_EQ(RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER); }).GetValue<int32_t>(), 0);
  EXPECT_EQ(RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, 42); }).GetValue<int32_t>(), 42);
  EXPECT_FLOAT_EQ(RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, 0.25f); }).GetValue<float>(),
                  0.25f);
  EXPECT_TRUE(RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, true); }).GetValue<bool>());
  EXPECT_EQ(RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, glm::vec2(0.5f, -1.0f)); })
                .GetValue<glm::vec2>(),
            glm::vec2(0.5f, -1.0f));
  EXPECT_EQ(RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, Flags::HitError); })
                .GetValue<Flags>(),
            Flags::HitError);
  // A string literal arrives as std::string, so handlers do not read it as a char pointer.
  EXPECT_EQ(RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, "房间"); })
                .GetValue<std::string>(),
            "房间");

  // Objects are shared with the publisher, not copied.
  auto record = std::make_shared<Record>();
  // Comparing two shared_ptr compares addresses, so this passes only if the handler gets the very
  // object that was raised.
  EXPECT_EQ(RaiseAndCatch([&] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, record); })
                .GetValue<std::shared_ptr<Record>>(),
            record);

  // A lambda is carried as the std::function a handler can name.
  const auto done = RaiseAndCatch([] {
    EventDistribute::DisposeEvent(AppEventType::GAME_OVER, [](int code) { return code + 1; });
  });
  // The closure type has no name a handler could ask for, so the signature is what counts:
  // int(int) called with 1 gives 2.
  EXPECT_EQ(done.GetValue<std::function<int(int)>>()(1), 2);
}

TEST_F(EventDistributeTest, AbsentAndMismatchedValues) {
  // An absent value reads as a null pointer when a shared_ptr is asked for, but a number has no
  // such null state, so reading one throws.
  const AppEvent absent = RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, nullptr); });
  EXPECT_FALSE(absent.value.has_value());
  EXPECT_EQ(absent.GetValue<std::shared_ptr<Record>>(), nullptr);
  EXPECT_THROW(absent.GetValue<int32_t>(), std::bad_any_cast);

  // Created directly, because the read rules belong to the event and need no dispatch.
  const AppEvent number = AppEvent::Create(AppEventType::ADD_SELF_COIN, 5);
  // Reads do not convert: an int is refused as float, and as bool further down, even though C++
  // would convert both silently.
  EXPECT_THROW(number.GetValue<float>(), std::bad_cast);
  EXPECT_THROW(number.GetValue<std::shared_ptr<Record>>(), std::bad_any_cast);
  try {
    number.GetValue<bool>();
    FAIL() << "expected a cast error";
  } catch (const Reg::BadEventValueCast& error) {
    EXPECT_STREQ(error.what(), "event value is int, read as bool");
  }
}

TEST_F(EventDistributeTest, MultiValueRaisesKeepOrderAndBounds) {
  auto record = std::make_shared<Record>();
  const AppEvent pair = RaiseAndCatch([&] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, 3, record); });
  // Two or more arguments are packed into one shared MultValue, which the handler unpacks by
  // position.
  const auto values = pair.GetValue<std::shared_ptr<MultValue>>();
  ASSERT_NE(values, nullptr);
  ASSERT_EQ(values->objs.size(), 2u);
  EXPECT_EQ(values->GetIndexValue<int32_t>(0), 3);
  EXPECT_EQ(values->GetIndexValue<std::shared_ptr<Record>>(1), record);
  EXPECT_EQ(std::any_cast<int32_t>(values->GetValue1()), 3);
  try {
    // Two items allow the indices 0 and 1, so 2 is the first one out of range.
    values->GetIndexValue<int32_t>(2);
    FAIL() << "expected out of range";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "out arrayList Index");
  }

  const AppEvent triple =
      RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, "a", nullptr, false); });
  const auto three = triple.GetValue<std::shared_ptr<MultValue>>();
  ASSERT_EQ(three->objs.size(), 3u);
  EXPECT_EQ(three->GetIndexValue<std::string>(0), "a");
  // nullptr keeps its place in the list, so the items after it do not move up.
  EXPECT_EQ(three->GetIndexValue<std::shared_ptr<Record>>(1), nullptr);
  EXPECT_FALSE(three->GetIndexValue<bool>(2));
  // The type check also applies to single items: false is a bool and is not read as the int 0.
  EXPECT_THROW(three->GetIndexValue<int32_t>(2), std::bad_any_cast);

  // Asking an empty list for its first value gives an empty std::any instead of an exception.
  EXPECT_FALSE(MultValue::Create({})->GetValue1().has_value());
}

TEST_F(EventDistributeTest, RecordsReadAsTheirBases) {
  const auto hall = std::make_shared<HallRecord>();
  const AppEvent one = RaiseAndCatch([&] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, hall); });
  EXPECT_EQ(one.GetValue<std::shared_ptr<HallRecord>>(), hall);
  const auto asRecord = one.GetValue<std::shared_ptr<Record>>();
  // Tagged comes first and has a virtual destructor, so the Record part starts at an offset. A
  // pointer merely reinterpreted as Record would hit the wrong bytes.
  EXPECT_EQ(asRecord.get(), static_cast<Record*>(hall.get())) << "the Record part, not the object's address";
  // Equal counts mean both pointers share one control block, so the handler can keep the record
  // alive through a base pointer.
  EXPECT_EQ(asRecord.use_count(), hall.use_count()) << "shares ownership with the publisher";
  // Adding const on reading is allowed; taking it away is refused further down.
  EXPECT_EQ(one.GetValue<std::shared_ptr<const Tagged>>().get(), static_cast<const Tagged*>(hall.get()));
  EXPECT_THROW(one.GetValue<std::shared_ptr<Unrelated>>(), Reg::BadEventValueCast);
  try {
    one.GetValue<std::shared_ptr<Unrelated>>();
  } catch (const Reg::BadEventValueCast& error) {
    // The text contains the full type names, anonymous namespace included, so renaming or moving
    // these types changes the expected message.
    EXPECT_STREQ(error.what(),
                 "event value is std::shared_ptr<(anonymous namespace)::HallRecord>, read as "
                 "std::shared_ptr<(anonymous namespace)::Unrelated>");
  }

  // A record raised as const stays const; a null record reads as null through any base.
  const std::shared_ptr<const HallRecord> frozen = hall;
  const AppEvent constant = RaiseAndCatch([&] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, frozen); });
  EXPECT_EQ(constant.GetValue<std::shared_ptr<const Record>>().get(), static_cast<const Record*>(hall.get()));
  EXPECT_THROW(constant.GetValue<std::shared_ptr<Record>>(), Reg::BadEventValueCast);
  // This null has a type, unlike a plain nullptr, so the conversion to a base has to cope with a
  // null source.
  const AppEvent none =
      RaiseAndCatch([] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, std::shared_ptr<HallRecord>()); });
  EXPECT_EQ(none.GetValue<std::shared_ptr<Record>>(), nullptr);

  // The items of a pair follow the same rules.
  const AppEvent pair = RaiseAndCatch([&] { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, 1, hall); });
  EXPECT_EQ(pair.GetValue<std::shared_ptr<MultValue>>()->GetIndexValue<std::shared_ptr<Record>>(1).get(),
            static_cast<Record*>(hall.get()));
}

// Numbers travel as int32_t and float only, so a publisher and a handler can never disagree on
// the spelling of a number at run time: any other width is refused where it is written.
template <class V>
constexpr bool kCanRaise = requires(V value) { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, value); };
// True if the call compiles. This works because an unmet constraint makes the requires expression
// false; a static_assert inside the function body would not do so. The leading 1 makes it a
// two-value raise with the tested type in second place.
template <class V>
constexpr bool kCanRaiseInPair =
    requires(V value) { EventDistribute::DisposeEvent(AppEventType::GAME_OVER, 1, value); };
// Refusing a type for reading matters as much as for raising, since a handler asking for a width
// that is never sent could only fail at run time.
template <class T>
constexpr bool kCanRead = requires(const AppEvent& evt) { evt.template GetValue<T>(); };
template <class T>
constexpr bool kCanReadItem = requires(const MultValue& values) { values.template GetIndexValue<T>(0); };

// The checks take place when this file is compiled; at run time the test only reports success.
TEST(EventValueTest, NumbersOtherThanInt32AndFloatAreRefusedAtCompileTime) {
  static_assert(kCanRaise<int32_t> && kCanRaise<float> && kCanRaise<bool> && kCanRaise<Flags>);
  static_assert(kCanRead<int32_t> && kCanRead<float> && kCanRead<bool> && kCanRead<Flags>);
  // long is a type of its own even on platforms where it is as wide as int32_t, so it is refused
  // there as well.
  static_assert(!kCanRaise<long> && !kCanRaise<int64_t> && !kCanRaise<uint32_t> && !kCanRaise<int16_t>);
  static_assert(!kCanRaise<std::size_t> && !kCanRaise<char> && !kCanRaise<double>);
  static_assert(!kCanRaiseInPair<long> && !kCanRaiseInPair<double>);
  static_assert(!kCanRead<long> && !kCanRead<uint32_t> && !kCanRead<double>);
  static_assert(!kCanReadItem<int64_t> && !kCanReadItem<double>);
  SUCCEED();
}

TEST_F(EventDistributeTest, ScopedListenerRemovesItsHandlerAndOutlivesRemoveAll) {
  int calls = 0;
  {
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement and take
    // the handler with it.
    const Reg::ScopedListener listener(AppEventType::CUE_ENTER,
                                       Callback(&calls, "count", [&](const AppEvent&) { ++calls; }));
    EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);
  }
  EventDistribute::DisposeEvent(AppEventType::CUE_ENTER);
  EXPECT_EQ(calls, 1) << "removed when the scope ends";

  {
    const Reg::ScopedListener listener(AppEventType::CUE_EXIT,
                                       Callback(&calls, "count", [&](const AppEvent&) { ++calls; }));
    // RemoveLister throws for a kind without an entry, and an exception leaving a destructor would
    // end the program. The listener therefore has to cope with an entry that has already gone.
    EventDistribute::RemoveAll();  // the entry is gone before the scope ends: nothing to remove, no error
  }
  // Raising a kind that has no entry does nothing, so the count stays at 1.
  EventDistribute::DisposeEvent(AppEventType::CUE_EXIT);
  EXPECT_EQ(calls, 1);
}

}  // namespace
