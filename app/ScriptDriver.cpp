/*
 * Plays an automation script against the running game, one JSON object per line. The lines are
 * parsed into a queue up front, and Step, called before each frame, runs operations from its front
 * until one has to wait. A waiting operation stays at the front and is run again before the next
 * frame, with its progress kept in members such as `wait_`, `drag_` and `entry_`. Taps, drags and
 * keys go through the input system's queue, while shots are given directly to the player and cue.
 * The first failure is stored and ends the run. The free functions at the end take a shot for the
 * local human and keep no state of their own.
 */
#include "app/ScriptDriver.h"

#include "data/GameDataManager.h"
#include "engine/core/TypeName.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/bind/Binder.h"
#include "match/MatchManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/events/ScopedListener.h"
#include "framework/util/Strings.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PocketTrigger.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"
#include "screens/hall/RoomEntry.h"
#include "server/IServerOperation.h"
#include "server/PendingVisitModel.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <typeindex>

namespace Cuehall {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Lookups are exact and case-sensitive; "Back" and "Escape" give the same key.
const std::map<std::string, Engine::Key> kKeys = {
    {"Escape", Engine::Key::Escape}, {"Back", Engine::Key::Escape}, {"E", Engine::Key::E}, {"R", Engine::Key::R},
    {"Space", Engine::Key::Space},   {"Return", Engine::Key::Return}, {"Backspace", Engine::Key::Backspace},
    {"Tab", Engine::Key::Tab},       {"Left", Engine::Key::Left},     {"Right", Engine::Key::Right},
    {"Up", Engine::Key::Up},         {"Down", Engine::Key::Down},     {"Delete", Engine::Key::Delete},
    {"Shift", Engine::Key::Shift},
};

// Only queues the event. Nothing in the game has reacted yet when this returns.
void Pointer(Engine::InputEvent::Kind kind, float x, float y) {
  Engine::InputEvent e;
  e.kind = kind;
  e.position = {x, y};
  Engine::InputSystem::Get().Queue(e);
}

/// A finger put down and lifted at one point.
/// The object at `path` whose first name is a root object of the active scene (a screen that
/// is part of its scene, such as the second room panel), or null.
Engine::Transform* FindInScene(Engine::Runtime& runtime, const std::string& path) {
  // "Panel/Close" looks for a root named "Panel" and then for "Close" below it. Without a slash,
  // `substr` takes the whole path as the root's name.
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (const auto& root : runtime.ActiveScene().Roots()) {
    if (root->Name() != first) continue;
    if (slash == std::string::npos) return &root->GetTransform();
    // Several roots may share a name, so a miss under one goes on to the next.
    if (Engine::Transform* found = root->GetTransform().Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// The move comes first so that the pointer is already at the point when it goes down. All three
// events are queued before the same frame.
void Press(float x, float y) {
  Pointer(Engine::InputEvent::Kind::PointerMove, x, y);
  Pointer(Engine::InputEvent::Kind::PointerDown, x, y);
  Pointer(Engine::InputEvent::Kind::PointerUp, x, y);
}

// A missing field and one of the wrong type give the same message. Step catches the exception and
// makes it the script's failure.
float Number(const json& op, const char* field) {
  if (!op.contains(field) || !op.at(field).is_number()) {
    throw std::invalid_argument(std::string("needs a number \"") + field + "\"");
  }
  return op.at(field).get<float>();
}

// A missing field throws from `at`, which Step reports in the same way as the message below.
std::pair<float, float> Point(const json& op, const char* field) {
  const json& p = op.at(field);
  if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
    throw std::invalid_argument(std::string("\"") + field + "\" must be [x, y] in screen pixels");
  }
  return {p[0].get<float>(), p[1].get<float>()};
}

/// A view's object tree as a script needs it to find and press controls: each node's name,
/// activity, component types, the text of texts and input fields, and whether a button takes
/// presses.
ordered_json DumpViewObject(const Engine::GameObject& object) {
  ordered_json node{{"name", object.Name()}, {"active", object.ActiveSelf()}};
  ordered_json components = ordered_json::array();
  for (const auto& component : object.Components()) {
    if (!component) continue;
    // `typeid` on a reference to a polymorphic object gives its actual class, not Component.
    const Engine::Component& dynamic = *component;
    components.push_back(Engine::SimpleTypeName(std::type_index(typeid(dynamic))));
  }
  node["components"] = components;
  // The input field is asked first, so an object with both components reports what was typed and
  // not its Text component.
  if (const auto* field = object.GetComponent<Engine::InputField>()) {
    node["text"] = field->GetText();
  } else if (const auto* text = object.GetComponent<Engine::Text>()) {
    node["text"] = text->text;
  }
  if (const auto* button = object.GetComponent<Engine::Button>()) node["interactable"] = button->IsInteractable();
  if (!object.Children().empty()) {
    ordered_json children = ordered_json::array();
    // Inactive children are included, so a reader has to look at "active" on the parents too.
    for (const auto& child : object.Children()) children.push_back(DumpViewObject(*child));
    node["children"] = children;
  }
  return node;
}

ordered_json ToJson(const PlayerMessage& m) {
  return {{"id", m.id},
          {"name", m.name},
          {"titlePhoto", m.titlePhoto},
          {"cue", m.cue},
          {"level", m.level},
          {"exp", m.exp},
          {"playerType", static_cast<int>(m.playerType)}};
}

/// The entry outcomes as scripts name them.
const char* OutcomeName(RoomEntry::Outcome outcome) {
  switch (outcome) {
    case RoomEntry::Outcome::Enter: return "enter";
    case RoomEntry::Outcome::OwnLastVisit: return "own_last_visit";
    case RoomEntry::Outcome::Over: return "over";
    case RoomEntry::Outcome::Occupied: return "occupied";
    case RoomEntry::Outcome::Unknown: return "unknown";
    case RoomEntry::Outcome::TimedOut: return "timed_out";
  }
  // Reached only by a value outside the enumerators above.
  return "unknown";
}

// The shorter form for scene objects: no components or texts, and a tag only when it differs from
// "Untagged".
ordered_json DumpObject(const Engine::GameObject& object) {
  ordered_json node{{"name", object.Name()}, {"active", object.ActiveSelf()}};
  if (object.Tag() != "Untagged") node["tag"] = object.Tag();
  if (!object.Children().empty()) {
    ordered_json children = ordered_json::array();
    for (const auto& child : object.Children()) children.push_back(DumpObject(*child));
    node["children"] = children;
  }
  return node;
}

}  // namespace

// Reads the whole script before anything is played, so a malformed line stops the run at its
// start. Only the presence of a string "op" is checked here; an unknown operation or a bad field
// shows up when its turn comes.
ScriptDriver ScriptDriver::FromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read script " + path);
  std::deque<json> ops;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Skipped lines have been counted already, so the number in an error matches the file. A
    // comment needs its "#" in the first column; an indented one goes to the JSON parser and is
    // refused.
    if (line.find_first_not_of(" \t\r") == std::string::npos || line.rfind("#", 0) == 0) continue;
    try {
      json op = json::parse(line);
      if (!op.is_object() || !op.contains("op") || !op.at("op").is_string()) {
        throw std::invalid_argument("needs an \"op\"");
      }
      ops.push_back(std::move(op));
    } catch (const std::exception& e) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": " + e.what());
    }
  }
  return ScriptDriver(std::move(ops), path);
}

// Counts shots fired and shots judged from the game's events, so `fired > judged` means that one
// is still in play. The callbacks capture `this`, so the object must stay at one address: the
// driver holds it through a shared pointer, which lets the driver itself be moved. The counters
// are declared before the listeners so that they exist before an event can arrive and outlive the
// listeners.
struct ScriptDriver::ShotCount {
  int fired = 0;
  int judged = 0;
  Reg::ScopedListener onFire{Reg::AppEventType::FIRE_WHITE_BALL,
                             Reg::Callback(this, "ScriptDriver", [this](const Reg::AppEvent&) { ++fired; })};
  Reg::ScopedListener onJudged{Reg::AppEventType::BALL_STOP_ROLL_END,
                               Reg::Callback(this, "ScriptDriver", [this](const Reg::AppEvent&) { ++judged; })};
};

ScriptDriver::ScriptDriver(std::deque<json> ops, std::string name)
    : ops_(std::move(ops)), name_(std::move(name)), shots_(std::make_shared<ShotCount>()) {}

// The app says a failure once, when the run ends.
void ScriptDriver::Fail(const std::string& message) { failure_ = name_ + ": " + message; }

// Tells whether the resting table is about to see a shot without the script's doing: the computer
// is to play, or autoplay will play for whoever is. Unlike LocalPlayerMayShoot it asks for neither
// enabled input nor a ready cue, so it holds while the player is still preparing.
bool ScriptDriver::ShotComing() const {
  using BallPoolCore::CoreBallPoolManager;
  auto* controller = CoreBallPoolManager::FindLive();
  if (!controller) return false;
  const auto state = controller->GameState();
  if (state != CoreBallPoolManager::State::IDLE && state != CoreBallPoolManager::State::DONE_ROLLING) return false;
  const BallPoolCore::Pool::BasePlayer* player = controller->NowPlayer();
  if (!player) return false;
  return player->Player_Type() == BallPoolCore::Pool::BasePlayer::PlayerType::Ai || autoplay_;
}

// Runs operations until one has to wait, then returns true to let a frame pass. False ends the
// frame loop: after a failure, after "quit", or when the queue is empty.
bool ScriptDriver::Step(Engine::Runtime& runtime) {
  if (Failed() || quit_) return false;
  while (!ops_.empty()) {
    bool done = false;
    try {
      // Operations that finish at once follow each other within one call: two taps and then a wait
      // queue both taps before the same frame.
      done = Run(runtime, ops_.front());
    } catch (const std::exception& e) {
      Fail(ops_.front().dump() + ": " + e.what());
      return false;
    }
    // Checked before `done`, because operations that fail often return true as well.
    if (Failed()) return false;
    if (!done) {
      // Played after the ops, so that an op that saw a shot judged (wait_idle, then dump)
      // sees the table before the next shot is fired.
      if (autoplay_) AutoplayLocalTurn();
      return true;
    }
    ops_.pop_front();
    // The next operation must start its own clock; a deadline left over from this one would cut
    // its wait short.
    wait_ = {};
    if (quit_) return false;
  }
  return false;  // the script is over
}

// The first call fixes the deadline and later calls keep it: with `now` at 3 and a timeout of 10,
// the wait fails once the clock is past 13. `ready` is looked at before the deadline, so a
// condition met in the last frame still counts.
bool ScriptDriver::WaitUntil(bool ready, double now, double timeout, const std::string& awaited) {
  if (!wait_.active) wait_ = {0.0, now + timeout, true};
  if (ready) return true;
  if (now > wait_.deadline) Fail("timed out after " + std::to_string(timeout) + " s waiting for " + awaited);
  return false;
}

// Looks only at operations still queued, so it has to be asked before the first Step to cover the
// whole script.
bool ScriptDriver::TakesPictures() const {
  return std::any_of(ops_.begin(), ops_.end(), [](const json& op) { return op.at("op") == "screenshot"; });
}

// Runs one operation and returns true when it is finished. On false the same operation is passed
// in again before the next frame, so each branch that waits must tell its first call from later
// ones and must not repeat its side effects.
bool ScriptDriver::Run(Engine::Runtime& runtime, const json& op) {
  const std::string kind = op.at("op").get<std::string>();
  // The script's clock runs on while a pause holds the game still (time scale 0).
  const double now = runtime.UnscaledTime();
  const double timeout = op.contains("timeout") ? op.at("timeout").get<double>() : 10.0;

  if (kind == "wait") {
    if (!wait_.active) wait_ = {now + Number(op, "seconds"), 0.0, true};
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise make a
    // wait last one frame more.
    return now + 1e-9 >= wait_.until;
  }
  if (kind == "wait_scene") {
    const std::string scene = op.at("scene").get<std::string>();
    return WaitUntil(runtime.ActiveScene().Name() == scene, now, timeout, "scene '" + scene + "'");
  }
  if (kind == "wait_view") {
    const std::string view = op.at("view").get<std::string>();
    const Engine::GameObject* found = runtime.Find(view);
    // An existing view is not enough: one that is inactive, or lies under an inactive parent, is
    // still waited for.
    return WaitUntil(found && found->ActiveInHierarchy(), now, timeout, "view '" + view + "'");
  }
  if (kind == "wait_idle") {
    // The shot in play, or else the one about to be fired, is waited for until it is judged;
    // with neither the table is idle already.
    if (!wait_.active) {
      // The target is fixed on the first call. With 3 fired and 2 judged it is 3; with 2 and 2 and
      // a shot coming it is also 3; with 2 and 2 and none coming it is 2, and the wait ends at
      // once.
      idleAfterJudged_ = shots_->fired > shots_->judged ? shots_->fired
                         : ShotComing()                  ? shots_->judged + 1
                                                         : shots_->judged;
    }
    return WaitUntil(shots_->judged >= idleAfterJudged_, now, timeout, "the shot to be played and the balls to stop");
  }
  if (kind == "wait_turn") {
    // A game that is over brings no turn: the wait fails at once rather than at its time-out.
    if (auto* controller = BallPoolCore::CoreBallPoolManager::FindLive();
        controller && controller->GameState() == BallPoolCore::CoreBallPoolManager::State::GAME_OVER) {
      Fail("the game ended before the local player's turn");
      return true;
    }
    return WaitUntil(LocalPlayerMayShoot(), now, timeout, "the local player's turn");
  }
  if (kind == "mark") {
    // Wall-clock time as well as game time: a sped-up turn runs more game time than real time.
    ordered_json line{{"mark", op.at("label").get<std::string>()},
                      {"real_seconds", runtime.RealTime()},
                      {"game_seconds", now}};
    std::cout << line.dump() << std::endl;
    return true;
  }
  if (kind == "tap") {
    Press(Number(op, "x"), Number(op, "y"));
    return true;
  }
  if (kind == "drag") {
    // The first call only presses. The moves begin with the next frame, so the press and the end
    // of the drag never share a frame, even with "seconds" at 0.
    if (!drag_.active) {
      const auto [fx, fy] = Point(op, "from");
      const auto [tx, ty] = Point(op, "to");
      drag_ = {true, now, op.contains("seconds") ? op.at("seconds").get<double>() : 0.3, fx, fy, tx, ty};
      Pointer(Engine::InputEvent::Kind::PointerMove, fx, fy);
      Pointer(Engine::InputEvent::Kind::PointerDown, fx, fy);
      return false;
    }
    const double t = drag_.seconds > 0 ? std::min(1.0, (now - drag_.start) / drag_.seconds) : 1.0;
    // Position follows elapsed time, not the number of frames: a 0.3 s drag from x 100 to 200 is
    // at 150 after 0.15 s. At `t` = 1 the pointer is moved to the end point before it is lifted.
    const float x = drag_.fromX + static_cast<float>(t) * (drag_.toX - drag_.fromX);
    const float y = drag_.fromY + static_cast<float>(t) * (drag_.toY - drag_.fromY);
    Pointer(Engine::InputEvent::Kind::PointerMove, x, y);
    if (t < 1.0) return false;
    Pointer(Engine::InputEvent::Kind::PointerUp, x, y);
    // Clears `active`, so that the next drag begins with a press of its own.
    drag_ = {};
    return true;
  }
  if (kind == "key" || kind == "key_down" || kind == "key_up") {
    const std::string name = op.at("key").get<std::string>();
    const auto key = kKeys.find(name);
    if (key == kKeys.end()) throw std::invalid_argument("unknown key '" + name + "'");
    Engine::InputEvent down;
    down.kind = Engine::InputEvent::Kind::KeyDown;
    down.key = key->second;
    // "key" queues both halves. "key_down" leaves the key held until a later "key_up" names it.
    if (kind != "key_up") Engine::InputSystem::Get().Queue(down);
    Engine::InputEvent up = down;
    up.kind = Engine::InputEvent::Kind::KeyUp;
    if (kind != "key_down") Engine::InputSystem::Get().Queue(up);
    return true;
  }
  if (kind == "type") {
    Engine::InputEvent text;
    text.kind = Engine::InputEvent::Kind::Text;
    text.text = op.at("text").get<std::string>();
    Engine::InputSystem::Get().Queue(text);
    return true;
  }
  if (kind == "shoot") {
    const float power = op.contains("power") ? static_cast<float>(Number(op, "power"))
                                             : BallPoolCore::Pool::BasePoolCue::MIN_POWER_SCALAR;
    // A visit the other side ends before the local player's turn leaves nothing to shoot.
    const auto* controller = BallPoolCore::CoreBallPoolManager::FindLive();
    if (controller && controller->GameState() == BallPoolCore::CoreBallPoolManager::State::GAME_OVER) return true;
    // The argument does the shooting: it returns false without touching anything until the turn
    // has come, and true once it has fired. The operation then leaves the queue, so it fires one
    // shot only.
    return WaitUntil(ShootLocalTurnClear(power), now, timeout, "the local player's turn to shoot");
  }
  if (kind == "autoplay") {
    // Only sets the switch. The shots are played from Step, before frames in which a later
    // operation is waiting.
    autoplay_ = op.contains("on") ? op.at("on").get<bool>() : true;
    return true;
  }
  if (kind == "screenshot") {
    const std::string path = op.at("path").get<std::string>();
    // The callback is installed by whoever owns the driver; an empty one makes the operation fail.
    if (!screenshot) {
      Fail("screenshot '" + path + "': this run draws nothing");
      return true;
    }
    if (!screenshot(path)) Fail("screenshot '" + path + "' could not be written");
    return true;
  }
  if (kind == "dump") {
    const ordered_json state = Dump(runtime);
    if (op.contains("path")) {
      const std::string path = op.at("path").get<std::string>();
      std::ofstream out(path);
      if (!out) {
        Fail("cannot write dump " + path);
        return true;
      }
      // A file gets indented text, while standard output gets the whole dump on one line, so its
      // reader can take a line as a record.
      out << state.dump(2) << "\n";
    } else {
      std::cout << state.dump() << std::endl;
    }
    return true;
  }
  if (kind == "memory") {
    // The resident memory as the kernel counts it, for runs that look for growth over many visits.
    std::ifstream status("/proc/self/status");
    // Stays -1 when the status file has no such line or cannot be opened.
    int64_t rssKb = -1;
    for (std::string line; std::getline(status, line);) {
      // `stoll` skips the blanks after the colon and stops before the unit.
      if (line.rfind("VmRSS:", 0) == 0) rssKb = std::stoll(line.substr(6));
    }
    const ordered_json memory = {{"op", "memory"}, {"label", op.value("label", "")}, {"frame", runtime.FrameCount()},
                                 {"rss_kb", rssKb}};
    std::cout << memory.dump() << std::endl;
    return true;
  }
  if (kind == "enter_room") {
    // As a tap on a room of the hall: the lock request, then the table with the room, or the
    // refusal's notice. Without an "id", the first room the server offers that may be entered.
    if (!entry_) {
      entry_ = std::make_shared<EntryState>();
      // The callbacks share ownership of the state, so an answer that comes after the operation
      // timed out, or after the driver is gone, still writes to a live object.
      auto state = entry_;
      const auto enter = [state](int32_t id) {
        RoomEntry::IntoRoom(
            id, [](std::shared_ptr<RoomModel> room) { RoomEntry::ShowMatchEntry(std::move(room)); },
            [state](RoomEntry::Outcome outcome) {
              state->outcome = OutcomeName(outcome);
              state->settled = true;
            });
      };
      // The hall shows the server's list before a room can be tapped.
      auto server = Vorel::Bind::Binder::GetInstance<IServerOperation>();
      if (!server) throw std::runtime_error("no server operation is bound");
      const std::optional<int32_t> wanted =
          op.contains("id") ? std::optional<int32_t>(op.at("id").get<int32_t>()) : std::nullopt;
      server->Send(EProtocol::GetRoomList, [state, enter, wanted](EProtocol, std::any result) {
        // A wanted id is tried without looking for it in the list or judging it first, so a script
        // can also provoke a refusal.
        if (wanted) {
          enter(*wanted);
          return;
        }
        // The pointer form of `any_cast` gives null on another type instead of throwing, and the
        // operation then settles as "no_room".
        const auto* rooms = std::any_cast<std::vector<std::shared_ptr<RoomModel>>>(&result);
        const int32_t local = GameDataManager::GetPlayerID();
        if (rooms) {
          for (const auto& room : *rooms) {
            if (RoomEntry::Judge(room, local) == RoomEntry::Outcome::Enter) {
              enter(room->id);
              return;
            }
          }
        }
        state->outcome = "no_room";
        state->settled = true;
      }, {});
    }
    if (!WaitUntil(entry_->settled, now, timeout, "the room entry to be answered")) return false;
    // Copied out before the reset, which may free the state. The reset makes a later "enter_room"
    // send a new request.
    const std::string outcome = entry_->outcome;
    entry_.reset();
    // Without "expect" any answer counts as success; only a time-out fails the operation.
    if (op.contains("expect") && op.at("expect").get<std::string>() != outcome) {
      Fail("enter_room: expected " + op.at("expect").get<std::string>() + ", got " + outcome);
    }
    return true;
  }
  if (kind == "quit") {
    quit_ = true;
    return true;
  }
  if (kind == "click") {
    const std::string path = op.at("path").get<std::string>();
    Engine::GameObject* root = runtime.Find("UIRoot");
    Engine::Transform* target = root ? root->GetTransform().Find(path) : nullptr;
    // The scene is searched only when nothing lies at the path under UIRoot. An inactive object
    // found there is not passed over for one in the scene; the click fails.
    if (!target) target = FindInScene(runtime, path);
    if (!target || !target->GetGameObject().ActiveInHierarchy()) {
      Fail("click: no active object at UIRoot/" + path + " nor at " + path + " in the scene");
      return true;
    }
    // A real press and release at the object's centre, so hit-testing decides as for a finger.
    auto* rect = target->GetGameObject().GetComponent<Engine::RectTransform>();
    const glm::vec2 centre = rect ? rect->ScreenRect().Center() : glm::vec2(0.0f);
    Press(centre.x, centre.y);
    return true;
  }
  // Step catches this and adds the operation's text to the message.
  throw std::invalid_argument("unknown op '" + kind + "'");
}

// Collects the state of scene, views, table, visit and store in one object without changing the
// game. Parts that don't exist at the moment are mostly written as null or an empty list, so
// scripts can read a dump from any scene; "cue" is left out when there is no current cue.
ordered_json ScriptDriver::Dump(Engine::Runtime& runtime) {
  ordered_json out;
  out["scene"] = runtime.ActiveScene().Name();
  out["frame"] = runtime.FrameCount();
  out["time"] = runtime.GameTime();
  out["speed"] = runtime.FramesPerFrame();  // frames run per shown frame (4 while a turn is sped up)
  ordered_json roots = ordered_json::array();
  for (const auto& root : runtime.ActiveScene().Roots()) roots.push_back(DumpObject(*root));
  out["objects"] = roots;
  ordered_json views = ordered_json::array();
  if (Engine::GameObject* ui = runtime.Find("UIRoot")) {
    // Views are the canvases under the root (the event dispatcher and the UI camera live there too).
    for (const auto& child : ui->Children()) {
      if (child->ActiveSelf() && child->GetComponent<Engine::Canvas>()) views.push_back(DumpViewObject(*child));
    }
  }
  out["views"] = views;
  try {
    out["player"] = GameDataManager::GetPlayerData()->ToJson();
  } catch (const std::exception& e) {
    out["player"] = nullptr;
  }
  try {
    out["settings"] = {{"isMusic", GameDataManager::GetMusicValue()},
                       {"isSound", GameDataManager::GetSoundValue()},
                       {"curRange", GameDataManager::GetSensitityValue()},
                       {"openVibrate", GameDataManager::GetVibrateValue()},
                       {"language", GameDataManager::GetLanguage()}};
  } catch (const std::exception& e) {
    out["settings"] = nullptr;
  }
  out["language"] = Vorel::Strings::Language();  // the texts' language in use
  auto* controller = BallPoolCore::CoreBallPoolManager::FindLive();
  if (controller) {
    out["controller"] = {{"state", static_cast<int>(controller->GameState())},
                         {"now_player", controller->NowPlayerID},
                         {"last_foul", static_cast<int>(controller->Last_Foul_Type)},
                         {"first_fire", controller->FirstFire()},
                         {"input", BallPoolCore::Pool::BasePlayer::EnableInput}};
    if (BallPoolCore::Pool::BasePoolCue* cue = controller->NowPlayerCue()) {
      // The cloth lies in the x-z plane, so directions are given without their height.
      const glm::vec3 f = cue->GetTransform().Forward();
      out["cue"] = {{"forward", {f.x, f.z}}, {"power", cue->GetPowerScale()}, {"state", static_cast<int>(cue->GetState())}};
      // The guide as last drawn: the ball it predicts and that ball's predicted direction.
      const glm::vec3 t = cue->TargetVec();
      const BallPoolCore::Pool::Ball* target = cue->TargetBall.Get();
      out["cue"]["target_ball"] = target ? ordered_json(target->ballIndex) : ordered_json(nullptr);
      out["cue"]["target_vec"] = {t.x, t.z};
    }
  } else {
    out["controller"] = nullptr;
  }
  // All sixteen balls: a pocketed one (gone from the table, or on its way into the pocket) has
  // no place on the cloth to report.
  ordered_json balls = ordered_json::array();
  if (auto* table = BallPoolCore::Pool::TableManager::FindLive()) {
    // Goes by the rack's records and not by the balls on the table, so a ball that is gone still
    // gets an entry.
    for (const auto& record : RackRecords()) {
      const BallPoolCore::Pool::Ball* ball = table->BallByIndex(record->index);
      if (!ball || ball->Pocketed) {
        balls.push_back({{"index", record->index}, {"pocketed", true}});
        continue;
      }
      const glm::vec3 p = ball->GetTransform().Position();
      balls.push_back({{"index", record->index},
                       {"pocketed", false},
                       {"x", p.x},
                       {"z", p.z},
                       {"state", static_cast<int>(ball->GetState())}});
    }
  }
  out["balls"] = balls;
  // The visit: its room record, the rack as fetched, and who takes part.
  const MatchManager& match = *MatchManager::GetInstance();
  out["room"] = match.room ? ordered_json(*match.room) : ordered_json(nullptr);
  if (match.roomBallModels) {
    ordered_json rack = ordered_json::array();
    for (const auto& ball : *match.roomBallModels) {
      if (ball) rack.push_back(*ball);
    }
    out["rack"] = rack;
  } else {
    out["rack"] = nullptr;
  }
  ordered_json participants = ordered_json::array();
  for (const auto& message : match.PlayerMessages()) {
    if (message) participants.push_back(ToJson(*message));
  }
  out["participants"] = participants;
  // What the offline server keeps on the device, and the visits still to be delivered, as stored
  // (texts of JSON where readable).
  ordered_json server = ordered_json::object();
  for (const std::string& key : runtime.Prefs().Keys()) {
    // `rfind` with position 0 is a prefix test. Preferences under other keys stay out of the dump.
    if (key.rfind("GetRoomList_Key", 0) != 0 && key.rfind("GetRoomBall_Key_", 0) != 0 &&
        key.rfind(PendingVisits::PENDING_VISIT_KEY, 0) != 0) {
      continue;
    }
    const std::string text = runtime.Prefs().GetString(key);
    // With exceptions switched off, text that is not JSON gives a discarded value, and the raw
    // string is stored in its place.
    const ordered_json parsed = ordered_json::parse(text, nullptr, false);
    server[key] = parsed.is_discarded() ? ordered_json(text) : parsed;
  }
  out["server"] = server;
  return out;
}

// True when the balls are at rest, the current player is human, input is enabled and the cue is in
// its aiming state. The answer holds for this moment only, so callers ask again before each shot.
bool LocalPlayerMayShoot() {
  using BallPoolCore::CoreBallPoolManager;
  auto* controller = CoreBallPoolManager::FindLive();
  if (!controller) return false;
  const auto state = controller->GameState();
  if (state != CoreBallPoolManager::State::IDLE && state != CoreBallPoolManager::State::DONE_ROLLING) return false;
  const BallPoolCore::Pool::BasePlayer* player = controller->NowPlayer();
  const BallPoolCore::Pool::BasePoolCue* cue = controller->NowPlayerCue();
  if (!player || !cue || player->Player_Type() != BallPoolCore::Pool::BasePlayer::PlayerType::Human) return false;
  // A finger could not shoot now either (a question is open, the pause menu is up).
  if (!BallPoolCore::Pool::BasePlayer::EnableInput) return false;
  return cue->GetState() == BallPoolCore::Pool::BasePoolCue::State::RotateCue;
}

// Plays one shot for the local human, chosen as a computer player of `level` would choose it. Does
// nothing when he may not shoot, so it can be called before each frame.
void AutoplayLocalTurn(int level) {
  if (!LocalPlayerMayShoot()) return;
  // Controller, player and cue need no null checks: LocalPlayerMayShoot has just found all three.
  auto* controller = BallPoolCore::CoreBallPoolManager::FindLive();
  BallPoolCore::Pool::BasePlayer* player = controller->NowPlayer();
  BallPoolCore::Pool::BasePoolCue* cue = controller->NowPlayerCue();
  BallPoolCore::Pool::Ball* ball = nullptr;
  BallPoolCore::Pool::PocketTrigger* pocket = nullptr;
  float power = 1.0f;
  const glm::vec3 aim =
      BallPoolCore::Pool::ComputerLevel::Of(level).ChooseShot(player->PlayerID, *cue, ball, pocket, power);
  // Without a chosen ball the cue keeps its present direction and is fired all the same.
  if (ball) player->AutoHandleTurn(aim);
  cue->FireWhiteBall(power);
}

namespace {

/// The local human's cue, when he may shoot now (as a finger could).
BallPoolCore::Pool::BasePoolCue* LocalCueReady(BallPoolCore::Pool::BasePlayer*& player) {
  using BallPoolCore::CoreBallPoolManager;
  auto* controller = CoreBallPoolManager::FindLive();
  if (!controller) return nullptr;
  const auto state = controller->GameState();
  if (state != CoreBallPoolManager::State::IDLE && state != CoreBallPoolManager::State::DONE_ROLLING) return nullptr;
  // `player` may be set even when a later check returns null, so the caller has to go by the
  // returned cue.
  player = controller->NowPlayer();
  BallPoolCore::Pool::BasePoolCue* cue = controller->NowPlayerCue();
  if (!player || !cue || player->Player_Type() != BallPoolCore::Pool::BasePlayer::PlayerType::Human) return nullptr;
  if (!BallPoolCore::Pool::BasePlayer::EnableInput) return nullptr;
  if (cue->GetState() != BallPoolCore::Pool::BasePoolCue::State::RotateCue) return nullptr;
  return cue;
}

}  // namespace

// Fires along the direction with the most room before another ball, for scripts that need a shot
// without caring about its result. Returns false and changes nothing while the local human may not
// shoot or there is no cue ball.
bool ShootLocalTurnClear(float power) {
  BallPoolCore::Pool::BasePlayer* player = nullptr;
  BallPoolCore::Pool::BasePoolCue* cue = LocalCueReady(player);
  auto* table = BallPoolCore::Pool::TableManager::FindLive();
  BallPoolCore::Pool::WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (!cue || !white) return false;
  const glm::vec3 from = white->GetTransform().Position();
  // Of headings every 2 degrees, the one with the longest free path: how far the cue ball goes
  // before its edge would meet another ball's.
  glm::vec3 best(0.0f, 0.0f, -1.0f);
  // Lower than any free path to be expected, so the first heading replaces the starting value. The
  // strict comparison below keeps the earliest of equal headings: if several are clear, the
  // smallest angle wins.
  float bestFree = -1.0f;
  for (int degrees = 0; degrees < 360; degrees += 2) {
    const float a = glm::radians(static_cast<float>(degrees));
    // 0 degrees points along +z and 90 degrees along +x.
    const glm::vec3 heading(std::sin(a), 0.0f, std::cos(a));
    // Stands for "no ball in the way". Cushions and pockets are not considered.
    float free = 1e9f;
    for (const auto& ref : table->Balls()) {
      const BallPoolCore::Pool::Ball* ball = ref.Get();
      if (!ball || ball->Pocketed || ball == white) continue;
      // The two balls touch when their centres are this far apart.
      const float reach = ball->ScaledRadius() + white->ScaledRadius();
      glm::vec3 to = ball->GetTransform().Position() - from;
      to.y = 0.0f;
      const float along = glm::dot(to, heading);
      // The squared distance by which the ball's centre lies off the line, by Pythagoras. With
      // `to` = (3, 0, 10) and a heading of +z, `along` is 10 and this is 109 - 100 = 9.
      const float aside2 = glm::dot(to, to) - along * along;
      // Balls behind the cue ball, or far enough aside to be passed or just grazed, don't block.
      // This also keeps the square root below from getting a negative number.
      if (along <= 0.0f || aside2 >= reach * reach) continue;
      // Contact comes before the centres are level. With a reach of 5 and 9 from above, the root
      // is 4, so the cue ball travels 10 - 4 = 6.
      free = std::min(free, along - std::sqrt(reach * reach - aside2));
    }
    if (free > bestFree) {
      bestFree = free;
      best = heading;
    }
  }
  // The aim is handed over as a point on the table, 5 units from the cue ball along the heading,
  // not as a direction. It has to be set before the cue fires.
  player->AutoHandleTurn(from + best * 5.0f);
  cue->FireWhiteBall(power);
  return true;
}

}  // namespace Cuehall
