#pragma once

#include <cstdint>

namespace Reg {

/// Every notification that travels on the bus. The numbers are shared by the whole game
/// (logs and saved scripts refer to them), so values are fixed and never reordered.
/// Some names carry old spelling mistakes; they are kept because other code matches them.
enum class AppEventType : int32_t {
  CUE_MOUSE_DOWN = 0,
  CUE_MOUSE_UP = 1,
  CUE_MOUSE_STAY = 2,
  CUE_ENTER = 3,
  CUE_EXIT = 4,
  BALL_OPEN = 5,
  BALL_SELECT_TYPE = 6,
  BALL_GOAL = 7,
  BALCK_BALL_ENTER = 8,
  FIRE_WHITE_BALL = 9,
  CHANGE_MENMBER = 10,
  GAME_FOUL_TIPS_SHOW = 11,
  GAME_OVER = 12,
  SCENE_START = 13,
  SCENE_ENTER_EIGHT_MODEL = 14,
  SCENE_BACK_ENTER_SCENE = 15,
  SCENE_ENTER_LOADING = 16,
  REFRESH_SHOP_GOODS = 17,
  CHANGE_WHITE_HIT_POINT = 18,
  BALL_STOP_ROLL_END = 19,
  USER_LOGIN = 20,
  GET_USER_INFO = 21,
  SAVE_USER_INFO = 22,
  UPLOAD_ROOM_DATA = 23,
  GET_ROOM_DATA = 24,
  GET_ROOMLIST_INFO = 25,
  UPLOAD_ROOM_BALL_DATA = 26,
  GET_ROOM_Data_INFO_BY_ID = 27,
  GET_RANK_USER_LIST = 28,
  CHANGE_SELF_GAME_DATA = 29,
  ADD_SELF_EXP = 30,
  CHANGE_SELF_NAME = 31,
  CHANGE_CUE_SENSITITY = 32,
  ADD_SELF_COIN = 33,
  ADD_SELF_CASH = 34,
  CHANGE_DAILY_STATE = 35,
  RETURN_CUR_TASK = 36,
  REFRESH_DAILY_TASK = 37,
  MATCH_PLAYERS_TO_UI_MSA = 38,
};

/// The enumerator's name, for logs; "UNKNOWN_EVENT" for a value outside the list.
const char* ToString(AppEventType type);

}  // namespace Reg
