#pragma once

#include "wire/RoomBallModel.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The inputs of one shot as the cue struck, enough for the table to play it again exactly:
/// the table's solver and rules are deterministic, so a shot is what went into it plus the
/// rack it started from.
struct ShotInputModel {
  static constexpr int32_t NO_BALL = -128;

  glm::vec3 cueBall{0.0f};      ///< cue-ball position at the strike (placed by hand or where it lay)
  glm::vec3 cueBallLast{0.0f};  ///< its position at the last physics step before the strike
  float cueBallSpeed = 0.0f;    ///< its speed measure at the strike
  /// The cue's rotation (its forward is the aim): relative to the cue ball when the cue hangs on
  /// it, as it does from the start of a turn, else in the world.
  glm::quat aim{1.0f, 0.0f, 0.0f, 0.0f};
  int32_t aimOnCueBall = 1;     ///< 1 when `aim` is relative to the cue ball
  float power = 0.0f;           ///< the strike's power scale, 0..1
  float cuePower = 0.0f;        ///< the cue's impulse factor (differs by cue)
  float torqueForce = 0.0f;     ///< the cue's spin factor
  glm::vec2 spin{0.0f};         ///< the point on the cue ball, in the unit disc
  int32_t targetBall = NO_BALL; ///< the ball the guide predicted (its number), or NO_BALL
  /// The guide as drawn at the strike: the object ball's line and the cue ball's line (the
  /// predicted shot is steered onto them). Props that lengthen the guide show up here.
  glm::vec3 guideOut0{0.0f}, guideOut1{0.0f}, guideWhite0{0.0f}, guideWhite1{0.0f};
  int32_t hitBallType = 0;      ///< the shooter's allowed mask (BallType bits)
  float stepPhase = 0.0f;       ///< where the strike fell between physics steps, 0..1
  uint32_t rackAfter = 0;       ///< RackDigest of the table as the shot left it
};

/// A visit's shots with the rack they started from and the table version they were played on.
struct ReplayRecordModel {
  /// The version of the table's rules and physics. Raise it with every change that can move a
  /// ball differently (solver, scene values, rules, the cue's strike): a record of another
  /// version is refused rather than played wrong.
  static constexpr uint16_t TABLE_VERSION = 1;
  static constexpr size_t MAX_SHOTS = 1000;
  static constexpr size_t MAX_NAME_BYTES = 64;

  uint16_t tableVersion = TABLE_VERSION;
  std::string shooter;   ///< the visitor's name, as the watcher sees it
  RoomBallModels rack;   ///< the 16 records at the first strike
  std::vector<ShotInputModel> shots;
};

enum class ReplayReadResult { Ok, Malformed, OtherTable };

/// The binary record (little-endian): "CHRP", format 1 (u8), table version (u16), name length
/// (u8) and UTF-8 bytes, 16 balls of (i8 number, u8 pocketed, 3 f32 position, 4 f32 rotation),
/// shot count (u16), each shot as 33 four-byte fields (f32, the ball and mask i32, the digest u32) in the order of ShotInputModel (132 bytes), and an
/// FNV-1a 32 checksum of every byte before it.
std::string EncodeReplay(const ReplayRecordModel& record);
/// Reads a record; anything short, long, altered or out of range is Malformed, a sound record
/// of another table version OtherTable. `out` is set only on Ok.
ReplayReadResult DecodeReplay(std::string_view bytes, ReplayRecordModel& out);

/// The record as lower-case hex text, for JSON stores and the wire ("replay" beside a rack).
std::string ReplayToText(const ReplayRecordModel& record);
ReplayReadResult ReplayFromText(std::string_view text, ReplayRecordModel& out);

/// A digest of a rack's exact bytes (numbers, flags, float bits), for comparing tables.
uint32_t RackDigest(const RoomBallModels& rack);
