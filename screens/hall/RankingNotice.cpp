#include "screens/hall/RankingNotice.h"

#include "data/GameDataManager.h"
#include "framework/util/Strings.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "screens/hall/OverlayRequest.h"
#include "server/ServerOpertionController.h"

namespace RankingNotice {

namespace {
void Pop(const std::string& text) {
  UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
      Vorel::Strings::Get("rank.title"), text, [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
}
}  // namespace

std::string Describe(const RankUserList& ranking, int32_t localId) {
  std::string text;
  size_t shown = 0;
  for (const auto& entry : ranking.lists) {
    if (!entry || shown == TOP_LINES) continue;
    ++shown;
    const std::string name = entry->Name.empty() ? Vorel::Strings::Format("rank.player", entry->UserId) : entry->Name;
    text += Vorel::Strings::Format(entry->UserId == localId ? "rank.line.own" : "rank.line", entry->Ranking, name,
                                   entry->Score) +
            "\n";
  }
  if (shown == 0) text += Vorel::Strings::Get("rank.empty") + "\n";
  if (ranking.user) {
    text += Vorel::Strings::Format("rank.own", ranking.user->Ranking, ranking.user->Score);
  } else {
    text += Vorel::Strings::Get("rank.own.none");
  }
  return text;
}

void Show(const std::shared_ptr<IServerOperation>& server) {
  if (!server || !dynamic_cast<ServerOpertionController*>(server.get())) {
    Pop(Vorel::Strings::Get("rank.offline"));
    return;
  }
  const int32_t localId = GameDataManager::GetPlayerID();
  OverlayRequest::Send(*server, EProtocol::GetRankUserList, {localId, BALLS_POTTED}, [localId](const std::any& result) {
    if (const auto* ranking = std::any_cast<RankUserList>(&result)) Pop(Describe(*ranking, localId));
  });
}

}  // namespace RankingNotice
