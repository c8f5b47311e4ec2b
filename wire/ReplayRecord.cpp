/*
 * Stores a replay as a compact binary record, or as hex text, and reads it back with strict
 * checks. EncodeReplay writes a header, the shooter's name, 16 balls, the shots and a checksum
 * over all of that; DecodeReplay verifies the checksum first, then reads the same fields in the
 * same order. Writer and Reader fix the byte layout as little-endian, so the two sides must change
 * together. RackDigest stands apart and condenses a rack into one number with the same hash.
 */
#include "wire/ReplayRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'C', 'H', 'R', 'P'};
constexpr uint8_t kFormat = 1;
// Index byte, pocketed byte, then 7 floats for position and rotation: 30 bytes. This must match
// what EncodeReplay writes per ball, as DecodeReplay checks lengths with it.
constexpr size_t kBallBytes = 2 + 7 * 4;
// WriteShot emits 33 four-byte values, 132 bytes in all. A field added there must be counted here
// too, or the length check in DecodeReplay rejects the record.
constexpr size_t kShotBytes = 33 * 4;

uint32_t Fnv1a(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (const char c : bytes) {
    // The cast keeps a signed char from being sign-extended, which would flip the upper bits of
    // the hash for bytes above 127.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

class Writer {
 public:
  void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Vec3(const glm::vec3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  std::string out;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  // The position must never pass the end, or this unsigned subtraction would wrap. The read
  // methods do not check bounds themselves, so the caller has to establish the length beforehand.
  bool Has(size_t n) const { return in_.size() - at_ >= n; }
  uint8_t U8() { return static_cast<uint8_t>(in_[at_++]); }
  uint16_t U16() {
    // Read in a statement of its own because the operands of | have no fixed evaluation order, and
    // the low byte must come first.
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  /// A float that must be finite; a NaN or an infinity marks the record bad.
  float F32() {
    const float v = std::bit_cast<float>(U32());
    if (!std::isfinite(v)) ok = false;
    return v;
  }
  glm::vec3 Vec3() {
    const float x = F32();
    const float y = F32();
    return {x, y, F32()};
  }
  std::string_view Bytes(size_t n) {
    const std::string_view part = in_.substr(at_, n);
    at_ += n;
    return part;
  }
  size_t At() const { return at_; }
  // Stays false once a bad float is seen, so callers can read a whole run of fields and test it
  // once at the end.
  bool ok = true;

 private:
  std::string_view in_;
  size_t at_ = 0;
};

void WriteShot(Writer& w, const ShotInputModel& s) {
  w.Vec3(s.cueBall);
  w.Vec3(s.cueBallLast);
  w.F32(s.cueBallSpeed);
  w.F32(s.aim.x);
  w.F32(s.aim.y);
  w.F32(s.aim.z);
  w.F32(s.aim.w);
  w.I32(s.aimOnCueBall);
  w.F32(s.power);
  w.F32(s.cuePower);
  w.F32(s.torqueForce);
  w.F32(s.spin.x);
  w.F32(s.spin.y);
  w.I32(s.targetBall);
  w.Vec3(s.guideOut0);
  w.Vec3(s.guideOut1);
  w.Vec3(s.guideWhite0);
  w.Vec3(s.guideWhite1);
  w.I32(s.hitBallType);
  w.F32(s.stepPhase);
  w.U32(s.rackAfter);
}

// Reads all the fields first, in WriteShot's order, and judges them afterwards. The aim must be a
// unit quaternion and the spin must lie in the unit disc, with small tolerances for float
// rounding: a spin of (0.6, 0.8) has length 1 and may come out a hair above it.
bool ReadShot(Reader& r, ShotInputModel& s) {
  s.cueBall = r.Vec3();
  s.cueBallLast = r.Vec3();
  s.cueBallSpeed = r.F32();
  s.aim.x = r.F32();
  s.aim.y = r.F32();
  s.aim.z = r.F32();
  s.aim.w = r.F32();
  s.aimOnCueBall = r.I32();
  s.power = r.F32();
  s.cuePower = r.F32();
  s.torqueForce = r.F32();
  s.spin.x = r.F32();
  s.spin.y = r.F32();
  s.targetBall = r.I32();
  s.guideOut0 = r.Vec3();
  s.guideOut1 = r.Vec3();
  s.guideWhite0 = r.Vec3();
  s.guideWhite1 = r.Vec3();
  s.hitBallType = r.I32();
  s.stepPhase = r.F32();
  s.rackAfter = r.U32();
  const bool target = s.targetBall == ShotInputModel::NO_BALL || (s.targetBall >= 1 && s.targetBall <= 15);
  const float aimLength = glm::length(glm::vec4(s.aim.x, s.aim.y, s.aim.z, s.aim.w));
  return r.ok && target && (s.aimOnCueBall == 0 || s.aimOnCueBall == 1) && s.power >= 0.0f && s.power <= 1.0f && glm::length(s.spin) <= 1.0f + 1e-5f &&
         std::abs(aimLength - 1.0f) < 1e-3f && s.stepPhase >= 0.0f && s.stepPhase <= 1.0f && s.hitBallType >= 0 &&
         s.hitBallType < 32 && std::abs(s.cuePower) < 1e6f && std::abs(s.torqueForce) < 1e6f;
}

// Feeds the value in low byte first, giving the same result as Fnv1a over the four bytes
// Writer::U32 would emit.
void Hash(uint32_t& h, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    h ^= (v >> (8 * i)) & 0xffu;
    h *= 16777619u;
  }
}

}  // namespace

std::string EncodeReplay(const ReplayRecordModel& record) {
  Writer w;
  w.out.append(kMagic, sizeof kMagic);
  w.U8(kFormat);
  w.U16(record.tableVersion);
  // The cut counts bytes, not characters, and the limit has to fit the single length byte that
  // follows.
  const std::string name = record.shooter.substr(0, ReplayRecordModel::MAX_NAME_BYTES);
  w.U8(static_cast<uint8_t>(name.size()));
  w.out += name;
  for (size_t i = 0; i < 16; ++i) {
    // A missing or null ball is written as a default one, so the rack takes 16 slots whatever its
    // size.
    const RoomBallModel ball = i < record.rack.size() && record.rack[i] ? *record.rack[i] : RoomBallModel{};
    // Kept as a signed byte: -1 is stored as 0xff and DecodeReplay reads it back as -1.
    w.U8(static_cast<uint8_t>(static_cast<int8_t>(ball.index)));
    w.U8(ball.pocketed ? 1 : 0);
    w.F32(ball.pos.x);
    w.F32(ball.pos.y);
    w.F32(ball.pos.z);
    w.F32(ball.rotate.x);
    w.F32(ball.rotate.y);
    w.F32(ball.rotate.z);
    w.F32(ball.rotate.w);
  }
  // Shots beyond the limit are dropped from the end, and the stored count is the reduced one.
  const size_t count = std::min(record.shots.size(), ReplayRecordModel::MAX_SHOTS);
  w.U16(static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) WriteShot(w, record.shots[i]);
  // The hash is computed before U32 appends anything, so it covers all the bytes before itself.
  w.U32(Fnv1a(w.out));
  return w.out;
}

ReplayReadResult DecodeReplay(std::string_view bytes, ReplayRecordModel& out) {
  using R = ReplayReadResult;
  // The 12-byte minimum is the magic, 4 bytes for format, table version and name length, and the
  // 4-byte checksum; it lets the header be read without further checks.
  if (bytes.size() < sizeof kMagic + 4 + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return R::Malformed;
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader tail(bytes.substr(bytes.size() - 4));
  if (tail.U32() != Fnv1a(body)) return R::Malformed;

  Reader r(body);
  r.Bytes(sizeof kMagic);
  if (r.U8() != kFormat) return R::Malformed;
  ReplayRecordModel record;
  record.tableVersion = r.U16();
  const size_t nameBytes = r.U8();
  // Covers the name, the 480 bytes of balls and the 2-byte shot count at once, so the reads down
  // to that count stay in bounds.
  if (nameBytes > ReplayRecordModel::MAX_NAME_BYTES || !r.Has(nameBytes + 16 * kBallBytes + 2)) return R::Malformed;
  record.shooter = std::string(r.Bytes(nameBytes));
  for (int i = 0; i < 16; ++i) {
    auto ball = std::make_shared<RoomBallModel>();
    ball->index = static_cast<int8_t>(r.U8());
    const uint8_t pocketed = r.U8();
    if (pocketed > 1) return R::Malformed;
    ball->pocketed = pocketed == 1;
    ball->pos.x = r.F32();
    ball->pos.y = r.F32();
    ball->pos.z = r.F32();
    ball->rotate.x = r.F32();
    ball->rotate.y = r.F32();
    ball->rotate.z = r.F32();
    ball->rotate.w = r.F32();
    record.rack.push_back(ball);
  }
  if (!r.ok || !IsWholeRack(record.rack)) return R::Malformed;
  const size_t count = r.U16();
  // The rest must fit exactly: 2 shots need 264 bytes, and one more or fewer is malformed. This
  // also bounds the reads in ReadShot and the resize below.
  if (count > ReplayRecordModel::MAX_SHOTS || body.size() - r.At() != count * kShotBytes) return R::Malformed;
  record.shots.resize(count);
  for (auto& shot : record.shots) {
    if (!ReadShot(r, shot)) return R::Malformed;
  }
  // Checked last: only a record that reads whole can be said to come from another table.
  if (record.tableVersion != ReplayRecordModel::TABLE_VERSION) return R::OtherTable;
  // Assigned only on success; the other results leave the caller's record untouched.
  out = std::move(record);
  return R::Ok;
}

std::string ReplayToText(const ReplayRecordModel& record) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::string bytes = EncodeReplay(record);
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    // High half first: the byte 0x43 becomes "43".
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

ReplayReadResult ReplayFromText(std::string_view text, ReplayRecordModel& out) {
  // Two digits make one byte, so an odd length is refused, which also keeps text[i + 1] in range.
  if (text.size() % 2 != 0) return ReplayReadResult::Malformed;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return ReplayReadResult::Malformed;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return DecodeReplay(bytes, out);
}

// Depends on the order of the balls and on the exact float bits, so 0.0 and -0.0 give different
// digests. A null ball adds a marker word instead of being skipped, so its place in the rack still
// counts.
uint32_t RackDigest(const RoomBallModels& rack) {
  uint32_t h = 2166136261u;
  for (const auto& ball : rack) {
    if (!ball) {
      Hash(h, 0xffffffffu);
      continue;
    }
    Hash(h, static_cast<uint32_t>(ball->index));
    Hash(h, ball->pocketed ? 1u : 0u);
    for (const float f : {ball->pos.x, ball->pos.y, ball->pos.z, ball->rotate.x, ball->rotate.y, ball->rotate.z, ball->rotate.w}) {
      Hash(h, std::bit_cast<uint32_t>(f));
    }
  }
  return h;
}
