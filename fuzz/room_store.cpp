// The offline server's stored texts: the room list (GetRoomList_Key), a room's rack
// (GetRoomBall_Key_1) and the pending visits (PENDING_VISIT_KEY). The input is the three texts,
// separated by lines "--". The server starts on them (pending visits stored, abandoned locks
// freed), then answers a room list, a room with its lock and the rack, as a visit asks. What it
// cannot read is set aside; what it writes back must read again without being set aside.
#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/GameComponents.h"
#include "server/LocalServerController.h"
#include "server/PendingVisitModel.h"

#include <cstdlib>
#include <memory>

namespace {

Engine::Runtime* g_runtime = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit

/// Asks what a visit asks and lets the server's delay pass; returns the answers that came.
int Serve(LocalServerController& server) {
  int answers = 0;
  auto count = [&answers](EProtocol, std::any) { ++answers; };
  server.Send(EProtocol::GetRoomList, count, {});
  server.Send(EProtocol::GetRoom, count, {std::vector<int32_t>{1, 2}, std::vector<bool>{true, false}});
  server.Send(EProtocol::GetRoomBall, count, {int32_t{1}});
  for (int i = 0; i < 5; ++i) g_runtime->Frame(1.0 / 3.0);
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  RegisterGameComponents();
  g_runtime = new Engine::Runtime(
      Engine::RuntimeOptions{.dataDir = Fuzz::ScratchDir() / "data", .scratchData = true});
  PrefsWrapper::BindService();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = Fuzz::Parts(Fuzz::Text(data, size), 3);
  Engine::Preferences& store = g_runtime->Prefs();
  store.DeleteAll();
  store.SetString(LocalServerController::GetRoomList_Key, parts[0]);
  store.SetString(LocalServerController::RoomBallKey(1), parts[1]);
  store.SetString(PendingVisits::PENDING_VISIT_KEY, parts[2]);

  Engine::GameObject* host = g_runtime->NewGameObject("ServerOperation");
  auto* server = host->AddComponent<LocalServerController>();
  if (Serve(*server) != 3) std::abort();  // every answer comes, whatever was stored
  const size_t aside = Fuzz::KeysSetAside(store);
  if (Serve(*server) != 3) std::abort();
  if (Fuzz::KeysSetAside(store) != aside) std::abort();  // what the server wrote did not read back
  g_runtime->Destroy(host);
  g_runtime->Frame(1.0 / 60);
  return 0;
}
