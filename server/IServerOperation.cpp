/*
 * Names operation codes for log and error messages.
 */
#include "server/IServerOperation.h"

std::string ProtocolName(EProtocol p) {
  switch (p) {
    case EProtocol::CreatePlayer:
      return "CreatePlayer";
    case EProtocol::SavePlayer:
      return "SavePlayer";
    case EProtocol::GetPlayer:
      return "GetPlayer";
    case EProtocol::GetRoomList:
      return "GetRoomList";
    case EProtocol::UpRoom:
      return "UpRoom";
    case EProtocol::GetRoomBall:
      return "GetRoomBall";
    case EProtocol::SaveRoomBall:
      return "SaveRoomBall";
    case EProtocol::GetRoom:
      return "GetRoom";
    case EProtocol::EndVisit:
      return "EndVisit";
    case EProtocol::GetRankUserList:
      return "GetRankUserList";
    case EProtocol::GetRoomReplay:
      return "GetRoomReplay";
  }
  // Reached by values without a case of their own, such as 0x20008, which reads "131080"; a newly
  // added code needs a case above to get a name.
  return std::to_string(static_cast<int32_t>(p));
}
