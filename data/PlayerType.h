#pragma once

#include <cstdint>
#include <string>

/// Who plays a side; decides which player class the game controller creates. Kept in this small
/// header because the match records carry it; the player base names it as BasePlayer::PlayerType
/// through an alias.
enum class PlayerType : int32_t {
  Human = 0,
  Ai = 1,
};

/// "Human", "Ai", or the number for any other value.
inline std::string ToString(PlayerType type) {
  switch (type) {
    case PlayerType::Human:
      return "Human";
    case PlayerType::Ai:
      return "Ai";
  }
  return std::to_string(static_cast<int32_t>(type));
}
