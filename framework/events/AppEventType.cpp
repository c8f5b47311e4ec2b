/*
 * Gives each event kind a printable name by using its number as an index into a constant table, so
 * the table must follow the enum's order.
 */
#include "framework/events/AppEventType.h"

#include <array>
#include <cstddef>

namespace Reg {

namespace {

// Indexed by the enumerator's value; the list has no gaps.
constexpr std::array<const char*, 39> kNames = {
    "CUE_MOUSE_DOWN",
    "CUE_MOUSE_UP",
    "CUE_MOUSE_STAY",
    "CUE_ENTER",
    "CUE_EXIT",
    "BALL_OPEN",
    "BALL_SELECT_TYPE",
    "BALL_GOAL",
    "BALCK_BALL_ENTER",
    "FIRE_WHITE_BALL",
    "CHANGE_MENMBER",
    "GAME_FOUL_TIPS_SHOW",
    "GAME_OVER",
    "SCENE_START",
    "SCENE_ENTER_EIGHT_MODEL",
    "SCENE_BACK_ENTER_SCENE",
    "SCENE_ENTER_LOADING",
    "REFRESH_SHOP_GOODS",
    "CHANGE_WHITE_HIT_POINT",
    "BALL_STOP_ROLL_END",
    "USER_LOGIN",
    "GET_USER_INFO",
    "SAVE_USER_INFO",
    "UPLOAD_ROOM_DATA",
    "GET_ROOM_DATA",
    "GET_ROOMLIST_INFO",
    "UPLOAD_ROOM_BALL_DATA",
    "GET_ROOM_Data_INFO_BY_ID",
    "GET_RANK_USER_LIST",
    "CHANGE_SELF_GAME_DATA",
    "ADD_SELF_EXP",
    "CHANGE_SELF_NAME",
    "CHANGE_CUE_SENSITITY",
    "ADD_SELF_COIN",
    "ADD_SELF_CASH",
    "CHANGE_DAILY_STATE",
    "RETURN_CUR_TASK",
    "REFRESH_DAILY_TASK",
    "MATCH_PLAYERS_TO_UI_MSA",
};

// 39 names cover the values 0 to 38. Only the size is compared, not the order or the text, so a
// new kind needs its name at the matching position, a larger array size and its enumerator here if
// it is the last.
static_assert(kNames.size() == static_cast<size_t>(AppEventType::MATCH_PLAYERS_TO_UI_MSA) + 1,
              "one name per event kind");

}  // namespace

const char* ToString(AppEventType type) {
  const auto index = static_cast<int32_t>(type);
  // The signed comparison catches negative values before the conversion to size_t: -1 and 39 both
  // give the fallback.
  if (index < 0 || index >= static_cast<int32_t>(kNames.size())) return "UNKNOWN_EVENT";
  return kNames[static_cast<size_t>(index)];
}

}  // namespace Reg
