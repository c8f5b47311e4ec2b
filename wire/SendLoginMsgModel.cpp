/*
 * Writes the login request as an ordered JSON object, with empty texts kept as keys.
 */
#include "wire/SendLoginMsgModel.h"

void to_json(nlohmann::ordered_json& j, const SendLoginMsgModel& m) {
  j = nlohmann::ordered_json::object();
  j["authType"] = m.authType;
  j["uniqId"] = m.uniqId;
  j["firstName"] = m.firstName;
  j["lastName"] = m.lastName;
  j["email"] = m.email;
  j["profileUrl"] = m.profileUrl;
}
