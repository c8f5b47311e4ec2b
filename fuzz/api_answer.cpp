// The web API answers the game reads: the envelope {"code", "msg", "data"}, "info" given as a
// record or as JSON text, rooms, racks, players, the ranking and the visit acknowledgement. A
// loopback server answers every request with the input, and the game's online server operation
// reads it through the whole client path (HTTP client, envelope check, decoding, records). The
// input: one byte for the operation, one of flags (1: the harness Base64-encodes the answer, as
// the server encodes the answers that travel encoded), then the answer's body.
#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebClient.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/BodyEncoding.h"
#include "platform/GameComponents.h"
#include "server/HttpClientBuilder.h"
#include "server/PendingVisitModel.h"
#include "server/ServerOpertionController.h"
#include "wire/RoomModel.h"
#include "wire/SendLoginMsgModel.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

Engine::Runtime* g_runtime = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit
ServerOpertionController* g_operation = nullptr;
httplib::Server* g_server = new httplib::Server;  // serves until the process ends
std::mutex g_mutex;
std::string g_answer;

ServerArgs ArgsFor(EProtocol p) {
  switch (p) {
    case EProtocol::CreatePlayer:
      return {std::make_shared<SendLoginMsgModel>(3, "device", "Mira", "Okafor", "", "")};
    case EProtocol::GetPlayer:
      return {int32_t{12}};
    case EProtocol::GetRoom:
      return {int32_t{3}, true};
    case EProtocol::GetRoomBall:
      return {int32_t{3}, int32_t{4}};
    case EProtocol::GetRankUserList:
      return {int32_t{12}, int32_t{1}};
    case EProtocol::UpRoom:
      return {RoomModel::CreateOriginalModel(3)};
    case EProtocol::EndVisit: {
      auto visit = std::make_shared<PendingVisitModel>();
      visit->id = "3-1700000000000-abcd";
      visit->playerId = 12;
      visit->roomId = 3;
      visit->room = *RoomModel::CreateOriginalModel(3);
      visit->rack = RackRecords();
      return {visit};
    }
    default:
      return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  g_server->set_tcp_nodelay(true);
  auto answer = [](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(g_mutex);
    res.set_content(g_answer, "text/plain");
  };
  g_server->Get(".*", answer);
  g_server->Post(".*", answer);
  const int port = g_server->bind_to_any_port("127.0.0.1");
  if (port <= 0) std::abort();
  std::thread([] { g_server->listen_after_bind(); }).detach();
  while (!g_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  RegisterGameComponents();
  g_runtime = new Engine::Runtime(
      Engine::RuntimeOptions{.dataDir = Fuzz::ScratchDir() / "data", .scratchData = true});
  PrefsWrapper::BindService();
  HttpClientBuilder::SetDefaultBaseUrl("http://127.0.0.1:" + std::to_string(port) + "/");
  g_operation = g_runtime->NewGameObject("ServerOperation")->AddComponent<ServerOpertionController>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const EProtocol kOperations[] = {EProtocol::CreatePlayer, EProtocol::GetPlayer,      EProtocol::GetRoomList,
                                          EProtocol::GetRoom,      EProtocol::GetRoomBall,    EProtocol::GetRankUserList,
                                          EProtocol::UpRoom,       EProtocol::EndVisit};
  const EProtocol p = kOperations[data[0] % std::size(kOperations)];
  const std::string body = Fuzz::Text(data + 2, size - 2);
  {
    std::lock_guard lock(g_mutex);
    g_answer = data[1] & 1 ? GameBodyEncoding::EncodeBody(body) : body;
  }
  int completions = 0;
  g_operation->Send(p, [&completions](EProtocol, std::any) { ++completions; }, ArgsFor(p));
  // The answer is read in the frame that sees it arrive; a few frames more for what follows.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Engine::WebClient::Get().InFlight() > 0 && std::chrono::steady_clock::now() < until) {
    g_runtime->Frame(1.0 / 60);
  }
  for (int i = 0; i < 2; ++i) g_runtime->Frame(1.0 / 60);
  if (Engine::WebClient::Get().InFlight() > 0 || completions > 1) std::abort();  // stuck, or completed twice
  return 0;
}
