#pragma once

/// The keys of the server's answer envelope {"code", "msg", "data"}: "code" an integer, above
/// 0 on failure; "msg" a text; "data" the payload.
struct GetMsg {
  static constexpr const char* code = "code";
  static constexpr const char* msg = "msg";
};

struct GetMsgModel : GetMsg {
  static constexpr const char* data = "data";
};
