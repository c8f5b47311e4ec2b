/*
 * Opens the ranking screen, filled from the server when the online controller is in use and
 * without data otherwise.
 */
#include "screens/hall/RankingNotice.h"

#include "data/GameDataManager.h"
#include "framework/views/UIManager.h"
#include "screens/hall/OverlayRequest.h"
#include "screens/ranking/RankingUIView.h"
#include "server/ServerOpertionController.h"

namespace RankingNotice {

void Show(const std::shared_ptr<IServerOperation>& server) {
  // The concrete type tells online from offline; a null server counts as offline.
  if (!server || !dynamic_cast<ServerOpertionController*>(server.get())) {
    UIManager::GetInstance()->Display<RankingUIView>(std::make_shared<RankingContent>());
    return;
  }
  const int32_t localId = GameDataManager::GetPlayerID();
  OverlayRequest::Send(*server, EProtocol::GetRankUserList, {localId, BALLS_POTTED}, [localId](const std::any& result) {
    // An answer of another type opens no screen.
    if (const auto* ranking = std::any_cast<RankUserList>(&result)) {
      UIManager::GetInstance()->Display<RankingUIView>(std::make_shared<RankingContent>(*ranking, localId));
    }
  });
}

}  // namespace RankingNotice
