/*
 * Runs the game's web calls from end to end over loopback HTTP and checks both what is sent and
 * what the callers get back. A shared fixture drives the engine by hand, because answers reach
 * their callbacks while frames run. One group of tests talks to a canned server that records
 * requests and returns prepared texts, first through the single call classes and then through the
 * operation component above them. The last group plays one room visit through a common server
 * interface, once offline and once against a test web server. The base URL, the player data and
 * the event table are shared by the whole process, so each fixture or test sets what it needs
 * before sending.
 */
#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/net/LoopbackServer.h"  // tests/engine/net
#include "engine/net/WebClient.h"
#include "framework/events/EventDistribute.h"
#include "platform/BodyEncoding.h"
#include "server/LocalServerController.h"
#include "server/ServerOpertionController.h"
#include "server/WebApiCalls.h"
#include "support/TestSupport.h"
#include "webapi/WebApiTestServer.h"  // tests/webapi
#include "wire/RankUserDataModel.h"
#include "wire/RoomBallModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

using nlohmann::json;
using Rooms = std::vector<std::shared_ptr<RoomModel>>;
using Racks = std::vector<std::shared_ptr<RoomBallModels>>;

// Engine time per frame, in seconds. It is handed to the runtime as a number and does not depend
// on how long a loop really takes.
constexpr double kFrame = 1.0 / 60;

/// A headless runtime on a fresh data directory, with one object to host requests.
class OnlineTest : public ::testing::Test {
 protected:
  // The runtime is built from the directory's path, so `dir` has to be constructed before it.
  // Member order, not this initializer, decides that.
  OnlineTest() : runtime(Engine::RuntimeOptions{.dataDir = dir.Path()}) {
    PrefsWrapper::BindService();
    host = runtime.NewGameObject("ServerOperation");
  }
  // The destructor body runs before the members are destroyed, so handlers leave the shared event
  // table while the runtime and its objects still exist. Otherwise they would carry over into the
  // next test.
  ~OnlineTest() override { Reg::EventDistribute::RemoveAll(); }

  /// Runs frames (in real time, as a frame loop waiting for the network) until `done` or 5 s.
  template <class F>
  bool RunUntil(F done) {
    // The limit is real time. A frame adds 1/60 s of engine time but sleeps for about 1 ms, so
    // engine time can run well ahead of the clock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) {
      runtime.Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks once more, so a condition met by the last frame before the limit still counts. `done`
    // is therefore called repeatedly and must not change what it tests.
    return done();
  }
  /// A few more frames, for answers that should not come.
  void Settle() {
    // Thirty frames give at least 60 ms of real time and half a second of engine time. A stray
    // answer has that long to show up.
    for (int i = 0; i < 30; ++i) {
      runtime.Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Keep this above `runtime`: members are built in this order and destroyed in reverse, so the
  // directory outlives the runtime that uses it.
  TestSupport::TempDir dir;
  Engine::Runtime runtime;
  Engine::GameObject* host = nullptr;
};

/// A web API that answers with canned texts, and records what it was sent.
class CannedApi {
 public:
  struct Seen {
    std::string method, path, query, body, contentType, basicInfo;
  };
  CannedApi() {
    // Runs on the server's side while the test thread reads the same containers, hence the lock
    // for the whole handler. The request is recorded before the answer is chosen, so requests
    // answered with an error are counted too.
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      std::string query;
      // The parameters come from a map sorted by key, so the rebuilt query is in key order
      // whatever order the client used: `type=1&userId=42`, with `type` first.
      for (const auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
      seen.push_back({req.method, req.path, query, req.body, req.get_header_value("Content-Type"),
                      req.get_header_value("Basic-Info")});
      // A path with no prepared answer gets a plain success envelope with null data, so a test
      // needs to prepare only the answers it cares about.
      auto it = answers.find(req.path);
      const std::string text = it == answers.end() ? json{{"code", 0}, {"msg", ""}, {"data", nullptr}}.dump() : it->second;
      // This text is a marker and not a body: it makes the server reply with status 500 and no
      // content.
      if (text == "HTTP 500") {
        res.status = 500;
        return;
      }
      res.set_content(text, "text/plain");
    };
    // One request per connection: the server then stops at once, without waiting for idle ones.
    server.Routes().set_keep_alive_max_count(1);
    // Both patterns match any path, so a call to a wrong path is recorded and shows up in the
    // comparison. The routes are in place before the server starts.
    server.Routes().Get(".*", handle);
    server.Routes().Post(".*", handle);
    server.Start();
  }
  std::string Url() const { return server.Url(""); }
  /// An encoded answer: Base64 of the JSON text.
  static std::string Encoded(const json& j) { return GameBodyEncoding::EncodeBody(j.dump()); }

  // Guards `seen` and `answers`. Tests must hold it whenever they touch either one while the
  // server is running.
  std::mutex mutex;
  std::vector<Seen> seen;
  std::map<std::string, std::string> answers;
  // Declared last so that it is destroyed first, before the mutex and the containers its handler
  // uses.
  NetTest::LoopbackServer server;
};

// Issues the calls one by one, then compares the recorded requests with a table by position. A new
// call needs its row at the same place in the table.
TEST_F(OnlineTest, EveryEndpointSendsItsMethodPathAndBody) {
  CannedApi api;
  HttpClientBuilder::SetDefaultBaseUrl(api.Url());
  // Set before the player is copied below, since 42 is expected again in the upload query, the
  // ranking query and the header of every request.
  GameDataManager::GetPlayerData()->id = 42;
  auto room = RoomModel::CreateOriginalModel(7);
  PlayerDataModel player = *GameDataManager::GetPlayerData();
  const RoomBallModels rack = RackRecords();

  // One at a time, so that they arrive in this order.
  size_t sent = 0;
  // Waits until the request has arrived before the next one starts. A failed assertion leaves just
  // this lambda, so the test goes on to the count check further down.
  const auto send = [&](const auto& request) {
    request();
    ++sent;
    ASSERT_TRUE(RunUntil([&] { std::lock_guard l(api.mutex); return api.seen.size() >= sent; }));
  };
  // With type 3 all six login fields are expected in the body. With type 1, the next call, the
  // body is expected to hold `authType` alone, even though a "u" and names are passed.
  send([&] { std::make_shared<ApiLogin>(host)->Request(SendLoginMsgModel(3, "", "M", "ira", ",", "")); });
  send([&] { std::make_shared<ApiLogin>(host)->Request(SendLoginMsgModel(1, "u", "M", "ira", ",", "")); });
  send([&] { std::make_shared<ApiGetUser>(host)->Request({int32_t{5}, int32_t{6}}); });
  send([&] { std::make_shared<ApiSaveUser>(host)->Request(player); });
  send([&] { std::make_shared<ApiGetGameRoomList>(host)->Request(); });
  send([&] { std::make_shared<ApiGetRoomInfoByID>(host)->Request({int32_t{5}, true}); });
  send([&] {
    std::make_shared<ApiGetRoomInfoByID>(host)->Request({std::vector<int32_t>{3, 4}, std::vector<bool>{false, false}});
  });
  send([&] { std::make_shared<ApiGetRoomInfoByID>(host)->Request({std::vector<int32_t>{3, 4}, std::vector<bool>{true}}); });
  send([&] { std::make_shared<ApiGetRoomInfoByID>(host)->Request({int32_t{3}, std::string("yes")}); });
  send([&] { std::make_shared<ApiGetRoomBallInfoById>(host)->Request({int32_t{9}}); });
  send([&] { std::make_shared<ApiUploadRoomData>(host)->Request(*room); });
  send([&] { std::make_shared<ApiUploadRoomBallData>(host)->Request({int32_t{7}, rack}); });
  // One ball short of the full 16. It is called without `send`, which would wait for a request
  // that should not come and would count it.
  std::make_shared<ApiUploadRoomBallData>(host)->Request({int32_t{7}, RoomBallModels(rack.begin(), rack.end() - 1)});
  send([&] { std::make_shared<ApiRankUser>(host)->Request(42, 1); });
  // Gives the partial rack time to arrive if it was sent after all. It would then make the number
  // of requests wrong.
  Settle();

  // A body that cannot be decoded becomes JSON null, so it fails as an ordinary mismatch with its
  // row instead of being read as an absent value.
  const auto decoded = [](const std::string& body) {
    return json::parse(GameBodyEncoding::DecodeBody(body).value_or("null"));
  };
  // The records are written with ordered keys, then dumped and parsed into plain `json` for the
  // table. The comparison thus ignores key order and looks at the values.
  nlohmann::ordered_json roomJson = *room;
  nlohmann::ordered_json rackJson = nlohmann::ordered_json::array();
  for (const auto& b : rack) rackJson.push_back(*b);
  // One row per request, in sending order. `encodedBody` tells whether the recorded body must be
  // decoded before parsing; the null body of a GET row is not compared.
  struct Expected {
    std::string method, path, query;
    json body;
    bool encodedBody;
  } expected[] = {
      {"POST", "/user/login", "",
       json::parse(R"({"authType":3,"uniqId":"","firstName":"M","lastName":"ira","email":",","profileUrl":""})"), false},
      {"POST", "/user/login", "", json{{"authType", 1}}, false},
      {"POST", "/play/dataDownload", "", json{{"userIds", {5, 6}}}, false},
      {"POST", "/play/dataUpload", "userId=42", json{{"data", json::parse(player.ToJson().dump())}}, true},
      {"GET", "/play/getRoomList", "", nullptr, false},
      {"POST", "/play/getRoomDataByIds", "", json::parse(R"({"roomInfo":[{"roomId":5,"isLock":1}]})"), false},
      {"POST", "/play/getRoomDataByIds", "", json::parse(R"({"roomInfo":[{"roomId":3,"isLock":0},{"roomId":4,"isLock":0}]})"), false},
      // Fewer flags than ids, or a flag that is not a boolean, locks nothing.
      {"POST", "/play/getRoomDataByIds", "", json::parse(R"({"roomInfo":[{"roomId":3,"isLock":0},{"roomId":4,"isLock":0}]})"), false},
      {"POST", "/play/getRoomDataByIds", "", json::parse(R"({"roomInfo":[{"roomId":3,"isLock":0}]})"), false},
      {"POST", "/play/getRoomBallDataByIds", "", json::parse(R"({"roomInfo":[{"roomId":9}]})"), false},
      {"POST", "/play/roomDataUpload", "roomId=7", json{{"data", json::parse(roomJson.dump())}}, true},
      {"POST", "/play/roomBallDataUpload", "roomId=7", json{{"data", json::parse(rackJson.dump())}}, true},
      // The partial rack is never sent.
      {"GET", "/play/topRanking", "type=1&userId=42", nullptr, false},
  };
  std::lock_guard lock(api.mutex);
  // Must stop the test on a mismatch, because the loop uses the same index for both arrays.
  ASSERT_EQ(api.seen.size(), std::size(expected));
  for (size_t i = 0; i < api.seen.size(); ++i) {
    const auto& s = api.seen[i];
    const auto& e = expected[i];
    SCOPED_TRACE(e.path + " #" + std::to_string(i));
    EXPECT_EQ(s.method, e.method);
    EXPECT_EQ(s.path, e.path);
    EXPECT_EQ(s.query, e.query);
    if (e.method == "POST") {
      EXPECT_EQ(e.encodedBody ? decoded(s.body) : json::parse(s.body), e.body);
      EXPECT_EQ(s.contentType, "application/json");
    }
    // The `Basic-Info` header holds JSON text and is checked for GET and POST alike. For the
    // secret, just its length is compared.
    const json info = json::parse(s.basicInfo);
    EXPECT_EQ(info["userId"], 42);
    EXPECT_EQ(info["secret"].get<std::string>().size(), 32u);
  }
}

// Feeds one call a series of answers and checks that exactly one of its two callbacks runs. A
// failure must also carry the expected text and code.
TEST_F(OnlineTest, AnAnswerThatIsNotASuccessEnvelopeFailsTheCall) {
  CannedApi api;
  HttpClientBuilder::SetDefaultBaseUrl(api.Url());
  // `encoded` is what the call is told to expect, not a property of the answer, so the two can
  // disagree. `error` and `code` are compared for failures alone.
  struct Case {
    std::string answer;
    bool encoded;
    bool success;
    std::string error;
    int32_t code;
  } cases[] = {
      {R"({"code":0})", false, true, "", 0},
      {R"({"data":{}})", false, true, "", 0},  // no "code" counts as 0
      {R"({"code":2,"msg":"no such room"})", false, false, "no such room", 2},
      {"", false, false, "Data is empty!", 0},
      {"<html>502 Bad Gateway</html>", false, false, "parse error", 0},
      {R"({"code":0,"data":{"lists":[)", false, false, "parse error", 0},  // cut off
      {R"({"code":"x"})", false, false, "parse error", 0},
      {"HTTP 500", false, false, "HTTP 500", 0},
      {R"({"code":0})", true, false, "encode fail", 1},  // an encoded call answered in plain text
      {CannedApi::Encoded({{"code", 0}}), true, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    {
      std::lock_guard lock(api.mutex);
      api.answers["/play/getRoomList"] = c.answer;
    }
    auto call = std::make_shared<ApiGetGameRoomList>(host);
    call->isEncode = c.encoded;
    int successes = 0, errors = 0;
    std::string error, success;
    // Several failures report code 0, so the starting value must differ from it to show that the
    // callback really set it.
    int32_t code = -1;
    call->OnSuccess = [&](const std::string& text) { ++successes; success = text; };
    call->OnError = [&](const std::string& text, int32_t c2) { ++errors; error = text; code = c2; };
    call->Request();
    ASSERT_TRUE(RunUntil([&] { return successes + errors > 0; }));
    // The wait ends at the first callback. These extra frames let a second one arrive, which the
    // sum below would then reveal.
    Settle();
    EXPECT_EQ(successes + errors, 1);
    EXPECT_EQ(successes == 1, c.success);
    if (!c.success) {
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(code, c.code);
    } else if (c.encoded) {
      // The answer is already Base64 of the JSON, and the callback receives Base64 of that text. A
      // reader therefore has to decode twice to reach `{"code":0}`.
      EXPECT_EQ(success, GameBodyEncoding::Base64Encode(c.answer)) << "handed on as Base64 of the bytes received";
    }
  }
}

/// The online operation against a canned web API.
class OnlineOperationTest : public OnlineTest {
 protected:
  void SetUp() override {
    HttpClientBuilder::SetDefaultBaseUrl(api.Url());
    operation = host->AddComponent<ServerOpertionController>();
  }
  /// The completion's result; none when the call failed (its answer came and was refused) or
  /// sent nothing.
  std::optional<std::any> Call(EProtocol p, ServerArgs args) {
    std::optional<std::any> result;
    const size_t before = Seen();
    operation->Send(p, [&](EProtocol code, std::any value) {
      EXPECT_EQ(code, p);
      // Storing the value fills the optional even if the `std::any` itself is empty. So
      // `has_value()` on the result means that the call completed, not that it returned data.
      result = std::move(value);
    }, std::move(args));
    RunUntil([&] { return result.has_value() || Seen() > before || Engine::WebClient::Get().InFlight() == 0; });
    // A refused answer never fills `result`, so the wait also ends when no request is in flight.
    // Without that, each expected failure would take the full 5 s.
    RunUntil([&] { return result.has_value() || Engine::WebClient::Get().InFlight() == 0; });
    Settle();
    return result;
  }
  size_t Seen() {
    std::lock_guard lock(api.mutex);
    return api.seen.size();
  }
  // Encodes the envelope by default, as the room, rack and ranking answers here need. The login
  // answers are passed with false and go out as plain JSON.
  void Answer(const std::string& path, const json& envelope, bool encoded = true) {
    std::lock_guard lock(api.mutex);
    api.answers[path] = encoded ? CannedApi::Encoded(envelope) : envelope.dump();
  }

  CannedApi api;
  ServerOpertionController* operation = nullptr;
};

// Prepares envelopes in different shapes and reads the typed results. `std::any_cast` needs the
// exact type, so a payload of another type would throw and fail the test.
TEST_F(OnlineOperationTest, PayloadsAreReadAsValuesOrAsJsonTextAndMissingPartsFailTheCall) {
  const json room = *RoomModel::CreateOriginalModel(3);
  // The user id is given first as text and then as a number; both must come out as the `int32_t`
  // 12.
  Answer("/user/login", {{"code", 0}, {"data", {{"userId", "12"}}}}, false);
  EXPECT_EQ(std::any_cast<int32_t>(*Call(EProtocol::CreatePlayer, {std::make_shared<SendLoginMsgModel>()})), 12);
  Answer("/user/login", {{"code", 0}, {"data", {{"userId", 12}}}}, false);
  EXPECT_EQ(std::any_cast<int32_t>(*Call(EProtocol::CreatePlayer, {std::make_shared<SendLoginMsgModel>()})), 12);

  // An empty array in place of the object with `lists` is a valid answer here: the call completes
  // with no rooms.
  Answer("/play/getRoomDataByIds", {{"code", 0}, {"data", json::array()}});
  EXPECT_TRUE(std::any_cast<Rooms>(*Call(EProtocol::GetRoom, {int32_t{3}, true})).empty());
  // The number of braces matters: three make `lists` an array holding one object, while two would
  // make it the object itself.
  Answer("/play/getRoomDataByIds", {{"code", 0}, {"data", {{"lists", {{{"info", room.dump()}}}}}}});
  const Rooms rooms = std::any_cast<Rooms>(*Call(EProtocol::GetRoom, {int32_t{3}, true}));
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0]->id, 3) << "an \"info\" holding the record as JSON text";

  json rack = json::array();
  for (const auto& b : RackRecords()) rack.push_back(*b);
  // The null record must keep its place in the result as a null pointer, so that positions still
  // match: two entries in, two entries out, the second without a rack.
  Answer("/play/getRoomBallDataByIds", {{"code", 0}, {"data", {{"lists", {{{"info", rack}}, {{"info", nullptr}}}}}}});
  const Racks racks = std::any_cast<Racks>(*Call(EProtocol::GetRoomBall, {int32_t{3}, int32_t{4}}));
  ASSERT_EQ(racks.size(), 2u);
  EXPECT_EQ(racks[0]->size(), 16u);
  EXPECT_EQ(racks[1], nullptr);

  Answer("/play/topRanking", {{"code", 0},
                              {"data", {{"lists", {{{"info", {{"userId", 4}, {"name", "Bo"}, {"score", 9}, {"ranking", 1}}}}}},
                                        {"user", {{"userId", 12}, {"score", 1}, {"ranking", 7}}}}}});
  const auto ranking = std::any_cast<RankUserList>(*Call(EProtocol::GetRankUserList, {int32_t{12}, int32_t{1}}));
  ASSERT_EQ(ranking.lists.size(), 1u);
  EXPECT_EQ(ranking.lists[0]->Name, "Bo");
  EXPECT_EQ(ranking.user->Ranking, 7);

  // Missing parts and records of the wrong shape fail the call: no completion, no crash.
  for (const json& data : {json(nullptr), json{{"lists", 5}}, json{{"lists", {{{"nothing", 1}}}}},
                           json{{"lists", {{{"info", {{"state", "open"}}}}}}}}) {
    // The code is 0 in each round, so the refusal has to come from reading the data: null, a
    // number for `lists`, an entry without `info`, and a room whose state is text.
    Answer("/play/getRoomList", {{"code", 0}, {"data", data}});
    EXPECT_FALSE(Call(EProtocol::GetRoomList, {}).has_value()) << data.dump();
  }
  Answer("/play/getRoomList", {{"code", 0}});
  EXPECT_FALSE(Call(EProtocol::GetRoomList, {}).has_value()) << "no \"data\" at all";
  EXPECT_FALSE(Call(EProtocol::SavePlayer, {GameDataManager::GetPlayerData()}).has_value())
      << "SavePlayer never completes";
  EXPECT_FALSE(Call(static_cast<EProtocol>(0x20099), {}).has_value());
}

// Switches the host off and on twice. If enabling added a handler that disabling did not remove,
// the events below would have three handlers instead of one.
TEST_F(OnlineOperationTest, EachEventHasExactlyOneHandlerAfterDisableAndEnable) {
  host->SetActive(false);
  host->SetActive(true);
  host->SetActive(false);
  host->SetActive(true);
  for (auto type : {Reg::AppEventType::USER_LOGIN, Reg::AppEventType::SAVE_USER_INFO, Reg::AppEventType::GET_USER_INFO,
                    Reg::AppEventType::GET_ROOMLIST_INFO, Reg::AppEventType::UPLOAD_ROOM_DATA,
                    Reg::AppEventType::GET_ROOM_Data_INFO_BY_ID, Reg::AppEventType::UPLOAD_ROOM_BALL_DATA,
                    Reg::AppEventType::GET_ROOM_DATA, Reg::AppEventType::GET_RANK_USER_LIST}) {
    const auto& calls = Reg::EventDistribute::instance().MapsCalls();
    ASSERT_TRUE(calls.count(type));
    EXPECT_EQ(calls.at(type).Size(), 1u) << static_cast<int>(type);
  }
  Answer("/play/getRoomList", {{"code", 0}, {"data", {{"lists", json::array()}}}});
  int completions = 0;
  operation->Send(EProtocol::GetRoomList, [&](EProtocol, std::any) { ++completions; }, {});
  RunUntil([&] { return completions > 0; });
  // A doubled handler could complete the same request twice, so the count is read after some
  // further frames.
  Settle();
  EXPECT_EQ(completions, 1);
}

/// One visit's exchanges, the same against the offline server and against cuehall-server.
class GameLevelTest : public OnlineTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Leaves `server` pointing at the chosen implementation and the player id set, so the test body
  // need not know which one it is using.
  void SetUp() override {
    if (GetParam() == "offline") {
      GameDataManager::GetPlayerData()->id = LocalServerController::LOCAL_PLAYER_ID;
      auto* local = host->AddComponent<LocalServerController>();
      // Shares ownership with the component's own pointer but exposes it as the interface, so no
      // second owner is created for an object the engine already holds.
      server = std::shared_ptr<IServerOperation>(local->shared_from_this(), local);
      return;
    }
    web = std::make_unique<WebApiTest::TestServer>("sqlite", 1);
    HttpClientBuilder::SetDefaultBaseUrl(web->Url());
    auto* online = host->AddComponent<ServerOpertionController>();
    server = std::shared_ptr<IServerOperation>(online->shared_from_this(), online);
    // Logging in goes through `Call`, which uses `server`, so that must be assigned first. The id
    // comes from the answer, unlike the fixed one used offline.
    const auto id = Call(EProtocol::CreatePlayer, {std::make_shared<SendLoginMsgModel>(3, "", "A", "da", ",", "")});
    ASSERT_TRUE(id.has_value());
    GameDataManager::GetPlayerData()->id = std::any_cast<int32_t>(*id);
  }
  std::optional<std::any> Call(EProtocol p, ServerArgs args) {
    std::optional<std::any> result;
    server->Send(p, [&](EProtocol, std::any value) { result = std::move(value); }, std::move(args));
    // The limit is 5 s of real time, while each frame advances the engine by 6/60 = 0.1 s and no
    // sleep is made. On timeout the result stays empty.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!result && std::chrono::steady_clock::now() < until) runtime.Frame(kFrame * 6);
    return result;
  }

  std::unique_ptr<WebApiTest::TestServer> web;
  std::shared_ptr<IServerOperation> server;
};

// Follows a room through a visit: it is offered, locked, played, saved and released. The steps
// build on each other, since each read checks what the previous write left behind.
TEST_P(GameLevelTest, AVisitTakesAFreeRoomAndLeavesItsRackAndRecordForTheNext) {
  const Rooms offered = std::any_cast<Rooms>(*Call(EProtocol::GetRoomList, {}));
  ASSERT_FALSE(offered.empty());
  const int32_t id = offered[0]->id;
  const Rooms locked = std::any_cast<Rooms>(*Call(EProtocol::GetRoom, {id, true}));
  ASSERT_EQ(locked.size(), 1u);
  EXPECT_EQ(locked[0]->state, RoomModel::State::Unlock) << "the copy from before the lock";
  // The lock shows on the second read, because a locking read returns the room as it was before.
  EXPECT_EQ(std::any_cast<Rooms>(*Call(EProtocol::GetRoom, {id, true}))[0]->state, RoomModel::State::Lock);
  const Racks before = std::any_cast<Racks>(*Call(EProtocol::GetRoomBall, {id}));
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0], nullptr) << "a fresh room has no rack";

  RoomBallModels rack = RackRecords();
  // Changes one ball's position and another's pocketed flag, so that reading the rack back proves
  // the saved values were kept and not a fresh rack returned.
  rack[15]->pos = glm::vec3(1.25f, 0.28f, 4.0f);
  rack[0]->pocketed = true;
  // Sent without a completion, so nothing waits for it here. The rack is read back after the room
  // upload has completed.
  server->Send(EProtocol::SaveRoomBall, nullptr, {id, rack});
  // Copies the pointer, not the record, so the changes below also alter `locked[0]`. Uploading it
  // as unlocked is what releases the room.
  auto room = locked[0];
  room->lastPlayerID = GameDataManager::GetPlayerID();
  room->remindBall = 14;
  room->state = RoomModel::State::Unlock;
  ASSERT_TRUE(Call(EProtocol::UpRoom, {room}).has_value());

  const Racks after = std::any_cast<Racks>(*Call(EProtocol::GetRoomBall, {id}));
  ASSERT_TRUE(after[0]);
  EXPECT_FLOAT_EQ((*after[0])[15]->pos.x, 1.25f);
  EXPECT_TRUE((*after[0])[0]->pocketed);
  // Both flags are false, so this read does not lock the room again and shows the state the upload
  // left.
  const Rooms again = std::any_cast<Rooms>(*Call(EProtocol::GetRoom, {std::vector<int32_t>{id, 9999}, std::vector<bool>{false, false}}));
  ASSERT_EQ(again.size(), 1u) << "an unknown id is skipped";
  EXPECT_EQ(again[0]->remindBall, 14);
  EXPECT_EQ(again[0]->state, RoomModel::State::Unlock);
  const Rooms next = std::any_cast<Rooms>(*Call(EProtocol::GetRoomList, {}));
  // This player is now the last one in the room just left, so at least one offered room must have
  // a different last player.
  const bool offersAnother = std::any_of(next.begin(), next.end(), [&](const auto& r) {
    return r->lastPlayerID != GameDataManager::GetPlayerID();
  });
  EXPECT_TRUE(offersAnother) << "a room the player may enter is always offered";
}

// The parameter doubles as the test name's suffix, so a new value must consist of characters that
// GoogleTest accepts in names, and `SetUp` treats anything but "offline" as online.
INSTANTIATE_TEST_SUITE_P(Servers, GameLevelTest, ::testing::Values("offline", "online"),
                         [](const auto& info) { return info.param; });

}  // namespace
