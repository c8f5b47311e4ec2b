// The online server operation against a web API that misbehaves in every way a network or a
// broken server can: each endpoint the game calls, under each way of answering badly. The real
// client code (the server operation, the web API calls, the HTTP client on libcurl) must log the
// failure, complete nothing (or hand on only what reads), never crash or hang, and leave the
// stored records as they were.
#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebClient.h"
#include "engine/prefs/Preferences.h"
#include "framework/events/EventDistribute.h"
#include "platform/Platform.h"
#include "server/HttpClient.h"
#include "server/HttpClientBuilder.h"
#include "server/PendingVisitModel.h"
#include "server/ServerOpertionController.h"
#include "support/BadServer.h"
#include "support/FreePort.h"
#include "support/TestSupport.h"
#include "wire/RankUserDataModel.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"
#include "wire/SendLoginMsgModel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

namespace {

using TestSupport::BadMode;
using Clock = std::chrono::steady_clock;

struct Endpoint {
  const char* path;
  EProtocol code;
  std::function<ServerArgs()> args;
  bool readsAnswer;  ///< its answer's "data" is read (the plain uploads' is not)
};

const std::vector<Endpoint>& Endpoints() {
  static const std::vector<Endpoint> endpoints = {
      {"/user/login", EProtocol::CreatePlayer,
       [] { return ServerArgs{std::make_shared<SendLoginMsgModel>(3, "", "A", "da", ",", "")}; }, true},
      {"/play/dataDownload", EProtocol::GetPlayer, [] { return ServerArgs{int32_t{7}}; }, true},
      {"/play/dataUpload", EProtocol::SavePlayer, [] { return ServerArgs{GameDataManager::GetPlayerData()}; }, false},
      {"/play/getRoomList", EProtocol::GetRoomList, [] { return ServerArgs{}; }, true},
      {"/play/getRoomDataByIds", EProtocol::GetRoom, [] { return ServerArgs{int32_t{1}, true}; }, true},
      {"/play/getRoomBallDataByIds", EProtocol::GetRoomBall, [] { return ServerArgs{int32_t{1}}; }, true},
      {"/play/roomDataUpload", EProtocol::UpRoom, [] { return ServerArgs{RoomModel::CreateOriginalModel(1)}; }, false},
      {"/play/roomBallDataUpload", EProtocol::SaveRoomBall, [] { return ServerArgs{int32_t{1}, RackRecords()}; }, false},
      {"/play/topRanking", EProtocol::GetRankUserList, [] { return ServerArgs{int32_t{7}, int32_t{1}}; }, true},
      {"/play/visitUpload", EProtocol::EndVisit, [] { return ServerArgs{}; }, true},  // the pending record
  };
  return endpoints;
}

/// A rack as a table would take it: 16 records, each number finite, no two balls in one place,
/// every ball within the cushions.
bool Plausible(const RoomBallModels& rack) {
  if (!IsWholeRack(rack)) return false;
  for (size_t i = 0; i < rack.size(); ++i) {
    const glm::vec3 p = rack[i]->pos;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    if (!rack[i]->pocketed && (std::abs(p.x) > 5.6f || std::abs(p.z) > 11.2f)) return false;
    for (size_t j = 0; j < i; ++j) {
      if (!rack[i]->pocketed && !rack[j]->pocketed && glm::length(p - glm::vec3(rack[j]->pos)) < 0.5f) return false;
    }
  }
  return true;
}

class BadServerTable : public ::testing::Test {
 protected:
  BadServerTable() : runtime(Engine::RuntimeOptions{.dataDir = dir.Path()}) {
    ::setenv("CUEHALL_HTTP_TIMEOUT", "1", 1);
    PrefsWrapper::BindService();
    host = runtime.NewGameObject("ServerOperation");
    operation = host->AddComponent<ServerOpertionController>();
    GameDataManager::GetPlayerData()->id = 7;
    GameDataManager::SavePlayerData();
    visit = std::make_shared<PendingVisitModel>();
    visit->id = PendingVisitModel::NewId(1);
    visit->playerId = 7;
    visit->roomId = 1;
    visit->room = *RoomModel::CreateOriginalModel(1);
    visit->rack = RackRecords();
    PendingVisits::Add(runtime.Prefs(), *visit);
    Platform::API().GetHttpHeader();  // the device's secret is made once, at the first request
  }
  ~BadServerTable() override {
    ::unsetenv("CUEHALL_HTTP_TIMEOUT");
    Reg::EventDistribute::RemoveAll();
  }

  std::map<std::string, std::string> Stored() {
    std::map<std::string, std::string> all;
    for (const auto& key : runtime.Prefs().Keys()) all[key] = runtime.Prefs().GetString(key);
    return all;
  }

  struct Outcome {
    int completions = 0;
    std::any result;
    double seconds = 0;
    bool logged = false;
  };
  /// One call through the server operation, run until nothing is in flight.
  Outcome Call(const Endpoint& e) {
    Outcome out;
    TestSupport::LogCapture log;
    const auto start = Clock::now();
    if (e.code == EProtocol::EndVisit) {
      PendingVisits::Deliver(*operation, visit);
    } else {
      operation->Send(e.code, [&](EProtocol, std::any value) {
        ++out.completions;
        out.result = std::move(value);
      }, e.args());
    }
    const auto until = start + std::chrono::seconds(8);
    for (int quiet = 0; quiet < 10 && Clock::now() < until;) {
      runtime.Frame(1.0 / 60);
      quiet = Engine::WebClient::Get().InFlight() == 0 ? quiet + 1 : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.logged = !log.Lines().empty();
    return out;
  }

  TestSupport::TempDir dir;
  Engine::Runtime runtime;
  Engine::GameObject* host = nullptr;
  ServerOpertionController* operation = nullptr;
  std::shared_ptr<PendingVisitModel> visit;
};

TEST_F(BadServerTable, EveryEndpointSurvivesEveryWayOfAnsweringBadly) {
  TestSupport::BadServer bad;
  const std::vector<BadMode> everywhere = {BadMode::Silent, BadMode::ResetMidBody, BadMode::Truncated,
                                           BadMode::WrongEnvelope, BadMode::Huge, BadMode::NotUtf8,
                                           BadMode::InfoNotRecord, BadMode::NaN, BadMode::HugeNumber};
  const std::vector<BadMode> racks = {BadMode::Rack15, BadMode::Rack17, BadMode::Overlapping, BadMode::OffTable};
  const auto before = Stored();
  int cells = 0;
  for (const Endpoint& e : Endpoints()) {
    std::vector<std::pair<std::string, BadMode>> modes;
    modes.emplace_back("ClosedPort", BadMode::Pass);
    for (BadMode m : everywhere) {
      // An upload's "data" is not read: records there are no bad answer.
      if (m != BadMode::InfoNotRecord || e.readsAnswer) modes.emplace_back(TestSupport::BadModeName(m), m);
    }
    if (e.code == EProtocol::GetRoomBall) {
      for (BadMode m : racks) modes.emplace_back(TestSupport::BadModeName(m), m);
    }
    for (const auto& [name, mode] : modes) {
      SCOPED_TRACE(std::string(e.path) + " x " + name);
      ++cells;
      const bool closed = name == "ClosedPort";
      const std::string closedUrl = "http://127.0.0.1:" + std::to_string(TestSupport::FreeLoopbackPort());
      HttpClientBuilder::SetDefaultBaseUrl(closed ? closedUrl : bad.Url());
      bad.SetMode(e.path, mode);
      const size_t asked = bad.Requests(e.path);
      const Outcome out = Call(e);
      if (!closed) {
        EXPECT_EQ(bad.Requests(e.path), asked + 1) << "the call reached the server";
      }
      EXPECT_LT(out.seconds, 4.0) << "bounded by the client's time-out";
      EXPECT_LE(out.completions, 1);
      if (e.code == EProtocol::GetRoomBall && out.completions == 1) {
        // (The table logs its refusal when it checks the rack: the game-level test looks for it.)
        // Only a rack list may come through, and a table checks each rack before laying it out;
        // what must never come through is a rack that reads as plausible yet is not what was sent.
        const auto* list = std::any_cast<std::vector<std::shared_ptr<RoomBallModels>>>(&out.result);
        ASSERT_NE(list, nullptr);
        for (const auto& rack : *list) {
          if (rack) {
            EXPECT_FALSE(Plausible(*rack)) << "a bad rack read as a good one";
          }
        }
      } else {
        EXPECT_EQ(out.completions, 0) << "a bad answer completed the call";
        EXPECT_TRUE(out.logged) << "the failure is logged";
      }
      EXPECT_EQ(Stored(), before) << "the stored records changed";
      EXPECT_NE(PendingVisits::Find(runtime.Prefs(), visit->id), nullptr) << "the pending visit is kept for later";
    }
  }
  EXPECT_EQ(cells, 10 * 10 - 3 + 4);
}

// The same fake, when it answers well, is a server the calls complete against: the table above
// fails for the bad answers, not for the fake.
TEST_F(BadServerTable, TheFakesGoodAnswersComplete) {
  TestSupport::BadServer good;
  HttpClientBuilder::SetDefaultBaseUrl(good.Url());
  for (const Endpoint& e : Endpoints()) {
    SCOPED_TRACE(e.path);
    if (e.code == EProtocol::SavePlayer || e.code == EProtocol::EndVisit) continue;  // SavePlayer never completes
    const Outcome out = Call(e);
    EXPECT_EQ(out.completions, 1);
    if (e.code == EProtocol::GetRoomBall) {
      const auto& list = std::any_cast<const std::vector<std::shared_ptr<RoomBallModels>>&>(out.result);
      ASSERT_EQ(list.size(), 1u);
      EXPECT_TRUE(Plausible(*list[0]));
    }
  }
}

}  // namespace
