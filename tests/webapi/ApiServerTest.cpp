/*
 * Drives the API server over real HTTP and checks the rules for locking rooms, storing visits,
 * owning records and refusing bad input. The fixture starts a server on the storage named by the
 * test parameter, and its helpers build requests, decode answers and pick out the useful part of
 * the envelope. A typical test logs devices in, takes a room id from the offered list, locks that
 * room and then uploads to it. That order matters, because uploads are judged by who holds the
 * lock. Time-dependent checks move the server's clock through its now field instead of waiting.
 */
#include "WebApiTestServer.h"

#include "wire/BodyEncoding.h"

#include "wire/ReplayRecord.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <barrier>
#include <vector>

using nlohmann::json;
using WebApiTest::TestServer;

namespace {

// OpenSSL's block functions do the Base64 step; the same pair must serve both EncodeBody and
// DecodeBody.
const BodyEncoding::Base64Blocks kCoder{&EVP_EncodeBlock, &EVP_DecodeBlock};

std::string Encode(const json& j) { return BodyEncoding::EncodeBody(kCoder, j.dump()); }

/// One device: its secret, and the id the server gave it at login.
struct Device {
  std::string secret;
  int32_t id = -1;
  // Builds the JSON text sent as the Basic-Info header. Until Login has stored the server's id, it
  // carries userId -1.
  std::string Header() const { return json{{"userId", id}, {"secret", secret}}.dump(); }
};

// The outcome of one request. Status stays 0 when no response arrived, and code() gives -1 when
// the body was no JSON object or had no code, so neither case can pass for a success with code 0.
struct Answer {
  int status = 0;
  json envelope;
  int code() const { return envelope.is_object() ? envelope.value("code", -1) : -1; }
};

// The parameter is the storage name, "sqlite" or "postgres", so each test body runs once for each
// storage.
class ApiServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, which matters because server is still
    // null at this point.
    if (GetParam() == "postgres" && WebApiTest::PostgresUrl().empty()) {
      GTEST_SKIP() << "CUEHALL_TEST_POSTGRES is not set";
    }
    server = std::make_unique<TestServer>(GetParam());
  }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", server->Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
  }

  /// Sends a request; an answer of an encoded endpoint is decoded first.
  Answer Call(const std::string& method, const std::string& path, const std::string& body, const Device* device,
              bool encodedAnswer) {
    // Each call opens its own client, so requests share no connection state and the device is
    // known to the server by the header alone.
    httplib::Client client = Client();
    httplib::Headers headers;
    if (device) headers.emplace("Basic-Info", device->Header());
    httplib::Result r = method == "GET" ? client.Get(path.c_str(), headers)
                                        : client.Post(path.c_str(), headers, body, "application/json");
    Answer answer;
    if (!r) return answer;
    answer.status = r->status;
    std::string text = r->body;
    // Answers with status 400 or above are read as plain JSON even from an encoded endpoint. A
    // body that fails to decode becomes an empty string, which the parse below rejects.
    if (encodedAnswer && r->status < 400) text = BodyEncoding::DecodeBody(kCoder, text).value_or("");
    // With exceptions off, bad JSON yields a discarded value instead of a throw; it is not an
    // object, so code() returns -1.
    answer.envelope = json::parse(text, nullptr, false);
    return answer;
  }

  // Logs a new device in with a secret derived from its name, then stores the id it is given. The
  // first letter travels as the first name and the rest as the last name: "Ada" is sent as "A" and
  // "da".
  Device Login(const std::string& name) {
    Device device{"secret-of-" + name + "-0123456789", -1};
    const Answer a = Call("POST", "/user/login",
                          json{{"authType", 3}, {"uniqId", ""}, {"firstName", name.substr(0, 1)},
                               {"lastName", name.substr(1)}, {"email", ","}, {"profileUrl", ""}}
                              .dump(),
                          &device, false);
    device.id = a.envelope["data"]["userId"].get<int32_t>();
    return device;
  }

  json RoomList(const Device& device) {
    return Call("GET", "/play/getRoomList", "", &device, true).envelope["data"]["lists"];
  }

  // Asks for one room's data and, with isLock 1, for its lock as well. The state in the answer
  // tells the outcome: 1 means the caller got the room, 2 that someone else holds it.
  Answer Lock(const Device& device, int32_t roomId, int isLock = 1) {
    return Call("POST", "/play/getRoomDataByIds", json{{"roomInfo", {{{"roomId", roomId}, {"isLock", isLock}}}}}.dump(),
                &device, true);
  }

  // Builds a valid rack of 16 entries: balls 1 to 15 in order, then index -1 at array position 15,
  // whose x is cueX. Tests pass a distinctive cueX and look for it at [15] to recognise the rack
  // they sent. Ball 3 is the one marked pocketed.
  static json Rack(double cueX = 0.0) {
    json rack = json::array();
    for (int i = 1; i <= 16; ++i) {
      rack.push_back({{"index", i <= 15 ? i : -1},
                      {"pocketed", i == 3},
                      {"pos", {{"x", i <= 15 ? 0.1 * i : cueX}, {"y", 0.28}, {"z", -5.0}}},
                      {"rotate", {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 1}}}});
    }
    return rack;
  }

  // The request body is encoded but the answer is plain, hence the false at the end; UploadRoom
  // and the visit uploads work the same way.
  Answer UploadRack(const Device& device, int32_t roomId, const json& rack) {
    return Call("POST", "/play/roomBallDataUpload?roomId=" + std::to_string(roomId), Encode({{"data", rack}}), &device,
                false);
  }
  Answer UploadRoom(const Device& device, const json& room) {
    // The query's room id is taken from the record itself, so path and body agree.
    return Call("POST", "/play/roomDataUpload?roomId=" + std::to_string(room["id"].get<int32_t>()),
                Encode({{"data", room}}), &device, false);
  }
  // Reads the stored rack without any device, so the result does not depend on who asks. An
  // entry's info is null while the room has no stored rack.
  json Racks(int32_t roomId) {
    return Call("POST", "/play/getRoomBallDataByIds", json{{"roomInfo", {{{"roomId", roomId}}}}}.dump(), nullptr, true)
        .envelope["data"]["lists"];
  }
  std::string Status() {
    // The result is empty when no response came, so it is checked before the body is read.
    auto r = Client().Get("/status");
    return r ? r->body : "";
  }

  std::unique_ptr<TestServer> server;
};

TEST_P(ApiServerTest, AVisitLocksUploadsItsRackWithItsRoomAndHandsTheRoomToTheNextPlayer) {
  const Device a = Login("Ada");
  const Device b = Login("Bo");
  const json offered = RoomList(a);
  ASSERT_EQ(offered.size(), 1u);
  const int32_t roomId = offered[0]["info"]["id"];

  const Answer first = Lock(a, roomId);
  EXPECT_EQ(first.envelope["data"]["lists"][0]["info"]["state"], 1) << "the copy shows the room before the lock";
  EXPECT_EQ(Lock(b, roomId).envelope["data"]["lists"][0]["info"]["state"], 2) << "taken";

  // The rack is held with the lock: stored only with the room record.
  EXPECT_EQ(UploadRack(b, roomId, Rack()).code(), 6) << "not the lock's holder";
  EXPECT_EQ(UploadRack(a, roomId, Rack(1.5)).code(), 0);
  EXPECT_TRUE(Racks(roomId)[0]["info"].is_null()) << "not before the room's upload";
  // The upload starts from the copy returned with the lock, so only the fields set below differ
  // from the server's record.
  json room = first.envelope["data"]["lists"][0]["info"];
  room["lastPlayerID"] = a.id;
  room["remindBall"] = 14;
  room["state"] = 1;
  EXPECT_EQ(UploadRoom(b, room).code(), 6) << "a changed record from someone without the lock";
  EXPECT_EQ(UploadRoom(a, room).code(), 0);
  // Entry 15 carries the 1.5 given to Rack above, so the rack held since A's upload became
  // readable through the room's upload.
  EXPECT_EQ(Racks(roomId)[0]["info"][15]["pos"]["x"], 1.5);
  EXPECT_EQ(UploadRoom(a, room).code(), 0) << "the same record again is a hand-back: accepted, nothing changes";

  // B is offered A's room, with A as its last visitor; A is offered one he may enter too.
  const json forB = RoomList(b);
  ASSERT_FALSE(forB.empty());
  EXPECT_EQ(forB[0]["info"]["id"], roomId);
  EXPECT_EQ(forB[0]["info"]["lastPlayerID"], a.id);
  const json forA = RoomList(a);
  ASSERT_FALSE(forA.empty());
  EXPECT_NE(forA[0]["info"]["lastPlayerID"], a.id) << "a fresh room first";
  // B gets state 1 here, which shows that A's room upload also released the lock.
  EXPECT_EQ(Lock(b, roomId).envelope["data"]["lists"][0]["info"]["state"], 1);
}

TEST_P(ApiServerTest, AWholeVisitIsStoredOnceHoweverOftenItIsSent) {
  const Device a = Login("Ada");
  const Device b = Login("Bo");
  const int32_t roomId = RoomList(a)[0]["info"]["id"];
  json room = Lock(a, roomId).envelope["data"]["lists"][0]["info"];
  room["lastPlayerID"] = a.id;
  room["remindBall"] = 13;
  // Sends the same room and rack each time and varies only the sender and the visit id, so a
  // different outcome comes from the id or from who holds the room.
  const auto send = [&](const Device& who, const std::string& id) {
    const json visit = {{"id", id}, {"playerId", who.id}, {"roomId", roomId}, {"room", room}, {"rack", Rack(2.5)}};
    return Call("POST", "/play/visitUpload", Encode({{"data", visit}}), &who, false);
  };
  const Answer first = send(a, "visit-1");
  EXPECT_EQ(first.code(), 0);
  EXPECT_EQ(first.envelope["data"], (json{{"id", "visit-1"}, {"applied", true}}));
  EXPECT_EQ(send(a, "visit-1").envelope["data"]["applied"], false) << "a replay is acknowledged, not applied";
  EXPECT_EQ(Racks(roomId)[0]["info"][15]["pos"]["x"], 2.5);
  // Two sends of visit-1 leave the count at one.
  EXPECT_NE(Status().find("\"visits\":1"), std::string::npos);
  EXPECT_EQ(Lock(b, roomId).envelope["data"]["lists"][0]["info"]["remindBall"], 13) << "free again, as the visit left it";
  EXPECT_EQ(send(a, "visit-2").envelope["data"]["applied"], false) << "B holds the room now: too late, dropped";
  // B holds the room, so the lock is not what fails: an empty visit id is refused as bad input
  // with code 1.
  EXPECT_EQ(send(b, "").code(), 1);
}

TEST_P(ApiServerTest, AVisitsReplayIsServedWithItsRackAndOnlyWhenItReadsAsOne) {
  const Device a = Login("Ada");
  const Device b = Login("Bo");
  const int32_t roomId = RoomList(a)[0]["info"]["id"];
  ReplayRecordModel record;
  record.shooter = "Ada";
  // A starting rack and two default shots are enough for a record whose text the server accepts as
  // a replay.
  record.rack = RackRecords();
  record.shots.resize(2);
  const std::string text = ReplayToText(record);
  // Visited in turns (nobody enters a room he left last).
  const auto visitWith = [&](const Device& who, const std::string& id, const json& replay) {
    // Each round locks the room afresh, which works because the previous round's visit released
    // it.
    json room = Lock(who, roomId).envelope["data"]["lists"][0]["info"];
    room["lastPlayerID"] = who.id;
    json visit = {{"id", id}, {"playerId", who.id}, {"roomId", roomId}, {"room", room}, {"rack", Rack(1.0)}};
    // A null replay leaves the field out altogether, which stands for a client that sends none.
    if (!replay.is_null()) visit["replay"] = replay;
    const Answer stored = Call("POST", "/play/visitUpload", Encode({{"data", visit}}), &who, false);
    EXPECT_EQ(stored.envelope["data"]["applied"], true) << id;
    // Reading a missing key from a non-const json gives null, so the comparisons with nullptr hold
    // whether the server sends null or omits the replay.
    return Call("GET", "/play/getRoomReplay?roomId=" + std::to_string(roomId), "", nullptr, false).envelope["data"]["replay"];
  };
  EXPECT_EQ(visitWith(a, "visit-1", text), text);
  EXPECT_EQ(visitWith(b, "visit-2", "not a record"), nullptr) << "dropped, and the older replay with it";
  EXPECT_EQ(visitWith(a, "visit-3", text), text);
  EXPECT_EQ(visitWith(b, "visit-4", nullptr), nullptr) << "a client that sends none leaves none";
}

TEST_P(ApiServerTest, ALockNotReleasedExpires) {
  const Device a = Login("Ada");
  const Device b = Login("Bo");
  const int32_t roomId = RoomList(a)[0]["info"]["id"];
  Lock(a, roomId);
  // The clock is 599 past the lock at the first try and 601 at the second, so the expiry is pinned
  // between the two. B's refused try must not prolong A's lock.
  server->now += 599;
  EXPECT_EQ(Lock(b, roomId).envelope["data"]["lists"][0]["info"]["state"], 2);
  server->now += 2;
  EXPECT_EQ(Lock(b, roomId).envelope["data"]["lists"][0]["info"]["state"], 1) << "expired: free for the next player";
  EXPECT_EQ(UploadRack(a, roomId, Rack()).code(), 6) << "the first holder lost it";
}

TEST_P(ApiServerTest, WritesNeedTheSecretBoundAtLogin) {
  const Device a = Login("Ada");
  const Device b = Login("Bo");
  // Same id as Ada but another secret. This gives code 5, as does sending no device at all,
  // whereas a properly identified player writing someone else's record gets code 6.
  Device impostor = a;
  impostor.secret = "another-secret-0123456789";
  const json record = {{"id", a.id}, {"name", "Ada"}, {"pocketBallCount", 7}};
  struct Case {
    const Device* device;
    std::string path;
    int code;
  } cases[] = {
      {&a, "/play/dataUpload?userId=" + std::to_string(a.id), 0},
      {&b, "/play/dataUpload?userId=" + std::to_string(a.id), 6},  // another player's record
      {&impostor, "/play/dataUpload?userId=" + std::to_string(a.id), 5},
      {nullptr, "/play/dataUpload?userId=" + std::to_string(a.id), 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call("POST", c.path, Encode({{"data", record}}), c.device, false).code(), c.code) << c.path;
  }
  // Now path and record both name B and only the sender is wrong, so agreement between the two
  // does not replace ownership.
  json bRecord = record;
  bRecord["id"] = b.id;
  EXPECT_EQ(Call("POST", "/play/dataUpload?userId=" + std::to_string(b.id), Encode({{"data", bRecord}}), &a, false).code(), 6)
      << "another player's record";
  // Id 999 belongs to no player here and is left out of the list without failing the request, so
  // one entry comes back.
  const Answer got = Call("POST", "/play/dataDownload", json{{"userIds", {a.id, 999}}}.dump(), nullptr, true);
  ASSERT_EQ(got.envelope["data"]["lists"].size(), 1u);
  EXPECT_EQ(got.envelope["data"]["lists"][0]["info"]["pocketBallCount"], 7);
  const Answer ranking = Call("GET", "/play/topRanking?userId=" + std::to_string(b.id) + "&type=1", "", nullptr, true);
  EXPECT_EQ(ranking.envelope["data"]["lists"][0]["info"]["userId"], a.id) << "most balls potted first";
  // B has uploaded no record yet still has a place: second, after Ada's 7 balls. Places count from
  // 1.
  EXPECT_EQ(ranking.envelope["data"]["user"]["ranking"], 2);
}

TEST_P(ApiServerTest, BadInputIsRefusedWithAnEnvelopeAndChangesNothing) {
  const Device a = Login("Ada");
  const int32_t roomId = RoomList(a)[0]["info"]["id"];
  // Holding the lock matters: without it the rack uploads could be refused with code 6 before
  // their content was the reason.
  Lock(a, roomId);
  const std::string before = Status();
  json nanRack = Rack();
  nanRack[4]["pos"]["x"] = nullptr;  // how a NaN arrives
  // Ball 3 is pocketed in Rack, so it is first put back in play; the x of 9.0 is then the position
  // of a ball on the table.
  json offTable = Rack();
  offTable[2]["pocketed"] = false;
  offTable[2]["pos"]["x"] = 9.0;
  json shortRack = Rack();
  // Leaves 15 entries where a rack has 16.
  shortRack.erase(shortRack.begin());
  json wrongRoom = {{"id", roomId}, {"state", 5}};
  const std::string rackPath = "/play/roomBallDataUpload?roomId=" + std::to_string(roomId);
  // Expected codes: 2 for an unknown path, 3 for a wrong method, 1 for malformed content and 4 for
  // an oversized body, here 70 * 1024 = 71680 bytes. Room id 4294967296 is 2^32, which would turn
  // into 0 if it were cut to 32 bits before the range check.
  struct Case {
    std::string method, path, body;
    int code;
    bool encodedAnswer;
  } cases[] = {
      {"GET", "/play/nothing", "", 2, false},
      {"POST", "/play/getRoomList", "", 3, true},
      {"POST", "/play/getRoomDataByIds", "not json", 1, true},
      {"POST", "/play/getRoomDataByIds", R"({"roomInfo": 5})", 1, true},
      {"POST", "/play/getRoomDataByIds", R"({"roomInfo": [{"roomId": -1, "isLock": 1}]})", 1, true},
      {"POST", "/play/getRoomDataByIds", R"({"roomInfo": [{"roomId": 4294967296, "isLock": 1}]})", 1, true},
      {"POST", "/play/getRoomDataByIds", R"({"roomInfo": [{"roomId": 1, "isLock": 2}]})", 1, true},
      {"POST", rackPath, Encode({{"data", shortRack}}), 1, false},
      {"POST", rackPath, Encode({{"data", nanRack}}), 1, false},
      {"POST", rackPath, Encode({{"data", offTable}}), 1, false},
      {"POST", rackPath, Encode({{"data", nullptr}}), 1, false},
      {"POST", rackPath, Rack().dump(), 1, false},  // not encoded
      {"POST", "/play/roomBallDataUpload?roomId=abc", Encode({{"data", Rack()}}), 1, false},
      {"POST", "/play/roomDataUpload?roomId=" + std::to_string(roomId), Encode({{"data", wrongRoom}}), 1, false},
      {"POST", rackPath, std::string(70 * 1024, 'A'), 4, false},
  };
  for (const Case& c : cases) {
    httplib::Headers headers{{"Basic-Info", a.Header()}};
    const Answer answer = Call(c.method, c.path, c.body, &a, c.encodedAnswer);
    EXPECT_EQ(answer.code(), c.code) << c.method << " " << c.path << " " << c.body.substr(0, 60);
  }
  EXPECT_EQ(Status(), before) << "nothing stored changed";
  EXPECT_TRUE(Racks(roomId)[0]["info"].is_null());
}

TEST_P(ApiServerTest, OfAHundredClientsLockingOneFreeRoomExactlyOneGetsIt) {
  std::vector<Device> devices;
  for (int i = 0; i < 100; ++i) devices.push_back(Login("P" + std::to_string(i)));
  const int32_t roomId = RoomList(devices[0])[0]["info"]["id"];
  std::atomic<int> free{0}, taken{0}, other{0};
  // Sized to the number of devices, so no thread posts until all hundred have their request ready
  // and the locks truly compete.
  std::barrier start(static_cast<std::ptrdiff_t>(devices.size()));
  std::vector<std::thread> clients;
  for (const Device& device : devices) {
    // The device is copied into the thread; everything else is captured by reference and stays
    // valid because the threads are joined before the test returns.
    clients.emplace_back([&, device] {
      httplib::Client client("127.0.0.1", server->Port());
      // Longer than the fixture's 10 seconds, since a hundred requests arrive together and some
      // have to wait their turn.
      client.set_read_timeout(30);
      const std::string body = json{{"roomInfo", {{{"roomId", roomId}, {"isLock", 1}}}}}.dump();
      httplib::Headers headers{{"Basic-Info", device.Header()}};
      start.arrive_and_wait();
      auto r = client.Post("/play/getRoomDataByIds", headers, body, "application/json");
      const json answer = r ? json::parse(BodyEncoding::DecodeBody(kCoder, r->body).value_or("null")) : json();
      // A missing or undecodable answer gives state 0 and is counted under other, so a failed
      // request cannot pass for a refused lock.
      const int state = answer.is_object() ? answer["data"]["lists"][0]["info"]["state"].get<int>() : 0;
      if (!r) std::fprintf(stderr, "client error %s\n", httplib::to_string(r.error()).c_str());
      (state == 1 ? free : state == 2 ? taken : other)++;
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(free.load(), 1);
  EXPECT_EQ(taken.load(), 99);
  EXPECT_EQ(other.load(), 0);
}

// The name generator puts the storage name into the test name, so a failure shows which storage it
// came from.
INSTANTIATE_TEST_SUITE_P(Storage, ApiServerTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
