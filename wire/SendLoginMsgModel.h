#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>

/// The login request (CreatePlayer): how the player signs in and who he is.
struct SendLoginMsgModel {
  int32_t authType = 0;
  std::string uniqId;
  std::string firstName;
  std::string lastName;
  std::string email;
  std::string profileUrl;

  SendLoginMsgModel() = default;
  SendLoginMsgModel(int32_t authTypeIn, std::string uniqIdIn, std::string firstNameIn, std::string lastNameIn,
                    std::string emailIn, std::string profileUrlIn)
      : authType(authTypeIn),
        uniqId(std::move(uniqIdIn)),
        firstName(std::move(firstNameIn)),
        lastName(std::move(lastNameIn)),
        email(std::move(emailIn)),
        profileUrl(std::move(profileUrlIn)) {}
};

/// Field order authType, uniqId, firstName, lastName, email, profileUrl.
void to_json(nlohmann::ordered_json& j, const SendLoginMsgModel& m);
