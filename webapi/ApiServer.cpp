/*
 * Answers the game's HTTP requests from a RoomStore and wraps each endpoint's result in a JSON
 * envelope of code, msg and data. Bind fills a table of endpoints by path, registers the handlers
 * and opens the socket, so it comes before Run and Dispatch. A request passes through serve: the
 * caller is identified, the rate is taken, path and method are checked, and the endpoint's work
 * runs. That work checks its input with the helpers at the top and reports failure by throwing;
 * serve turns the exception into an envelope. Handlers share the store, the limiter and the
 * endpoint table.
 */
#include "webapi/ApiServer.h"

#include "webapi/GuardedServer.h"
#include "webapi/StatusPage.h"
#include "wire/BodyEncoding.h"
#include "wire/RecordJson.h"
#include "wire/ReplayRecord.h"
#include "wire/ValueRead.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <spdlog/spdlog.h>

#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace WebApi {

namespace {

// OpenSSL's block functions do the Base64 work for both directions: ParseEncoded reads bodies with
// this coder and Answer writes them with it.
const BodyEncoding::Base64Blocks kCoder{&EVP_EncodeBlock, &EVP_DecodeBlock};

/// The most ids one query may name.
constexpr size_t kMaxIds = 100;
/// The playing surface, with a ball's radius of slack for one resting against a cushion.
constexpr double kHalfWidth = 5.6 + 0.3;
// CheckRack measures from the table's centre, so the limits are 5.9 either way in x and 11.5 in z:
// a ball at x = 5.8 passes and one at x = 6.0 does not.
constexpr double kHalfLength = 11.2 + 0.3;

// Who the Basic-Info header says is calling. An id can be set while signedIn is false: the header
// named a player but the secret did not verify. Handlers must therefore test signedIn before they
// act on id.
struct Caller {
  int32_t id = -1;
  bool signedIn = false;
};

// Input the client got wrong. The text goes back to the client as the envelope's msg, so word it
// for that reader.
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// A refusal that stops a handler.
struct Refused {
  // Not derived from std::exception, so serve needs a catch of its own for it; the handler for
  // std::exception would let it through.
  Refusal refusal;
};

// Returns a reference into `object`, which must stay alive while the result is in use.
const nlohmann::json& Member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) throw BadInput("the body must be a JSON object");
  const auto it = object.find(key);
  if (it == object.end()) throw BadInput(std::string("'") + key + "' is missing");
  return *it;
}

// Zero passes and negatives do not, so -1, which the handlers give the store for a caller who is
// not signed in, cannot arrive from a body as an id.
int32_t Id(const nlohmann::json& value, const char* what) {
  const auto id = ValueRead::WholeInt32(value);
  if (!id || *id < 0) throw BadInput(std::string(what) + " must be a whole number from 0");
  return *id;
}

// The same range as Id, for a parameter of the address, which arrives as text and has to be parsed
// first.
int32_t QueryId(const httplib::Request& req, const char* key) {
  if (!req.has_param(key)) throw BadInput(std::string("'") + key + "' is missing from the address");
  const auto id = ValueRead::ParseInt32(req.get_param_value(key));
  if (!id || *id < 0) throw BadInput(std::string("'") + key + "' must be a whole number from 0");
  return *id;
}

// The `false` turns off the library's parse exceptions: bad text gives a discarded value instead,
// which becomes a BadInput with a clear message.
nlohmann::json Parse(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) throw BadInput("the body is not JSON");
  return j;
}

/// An encoded request body: Base64 of the JSON text.
nlohmann::json ParseEncoded(const std::string& body) {
  // Two separate failures: text that does not decode is refused here, and decoded text that is not
  // JSON is refused by Parse.
  const auto json = BodyEncoding::DecodeBody(kCoder, body);
  if (!json) throw BadInput("the body is not encoded JSON");
  return Parse(*json);
}

// Bounds the work of one query before an entry is read: 100 entries pass, 101 are refused. Like
// Member, it returns a reference to what it was given.
const nlohmann::json& Array(const nlohmann::json& value, const char* what) {
  if (!value.is_array()) throw BadInput(std::string(what) + " must be an array");
  if (value.size() > kMaxIds) throw BadInput(std::string(what) + " names too many entries");
  return value;
}

// False for a missing key, a value that is not a number, or an infinity or NaN. `out` is written
// before the last test, so use it only after a true result.
bool FiniteNumber(const nlohmann::json& object, const char* key, double& out) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return false;
  out = it->get<double>();
  return std::isfinite(out);
}

/// A rack as it may be stored: 16 records, balls 1 to 15 then the cue ball, every position and
/// rotation a finite number, every ball on the table inside the cushions.
std::string CheckRack(const nlohmann::json& rack) {
  // The size is fixed first, so the loop and the index rule below can rely on exactly 16 entries.
  if (!rack.is_array() || rack.size() != 16) throw BadInput("a rack is 16 ball records");
  for (size_t i = 0; i < rack.size(); ++i) {
    const nlohmann::json& ball = rack[i];
    if (!ball.is_object()) throw BadInput("a ball record must be an object");
    // The place in the array decides the ball: entry 0 must say 1, entry 14 must say 15 and entry
    // 15 must say -1. That rules out duplicate and missing balls without keeping a set of those
    // seen.
    const int32_t expected = i < 15 ? static_cast<int32_t>(i) + 1 : -1;
    const auto index = ball.contains("index") ? ValueRead::WholeInt32(ball["index"]) : std::nullopt;
    if (!index || *index != expected) throw BadInput("ball records go 1 to 15, then the cue ball (-1)");
    if (!ball.contains("pocketed") || !ball["pocketed"].is_boolean()) throw BadInput("'pocketed' must be true or false");
    if (!ball.contains("pos") || !ball.contains("rotate") || !ball["pos"].is_object() || !ball["rotate"].is_object()) {
      throw BadInput("a ball record needs 'pos' and 'rotate'");
    }
    double x = 0, y = 0, z = 0, w = 0;
    if (!FiniteNumber(ball["pos"], "x", x) || !FiniteNumber(ball["pos"], "y", y) || !FiniteNumber(ball["pos"], "z", z)) {
      throw BadInput("a position must be three finite numbers");
    }
    const auto& r = ball["rotate"];
    double rx = 0, ry = 0, rz = 0;
    if (!FiniteNumber(r, "x", rx) || !FiniteNumber(r, "y", ry) || !FiniteNumber(r, "z", rz) || !FiniteNumber(r, "w", w)) {
      throw BadInput("a rotation must be four finite numbers");
    }
    // A pocketed ball may have any finite position, since the bounds are for balls still in play.
    // The height y gets a looser limit of 2.0 up or down.
    if (!ball["pocketed"].get<bool>() && (std::abs(x) > kHalfWidth || std::abs(z) > kHalfLength || std::abs(y) > 2.0)) {
      throw BadInput("a ball on the table lies off the table");
    }
  }
  // Stored as the game writes it: the known fields only, in their order.
  nlohmann::json out = nlohmann::json::array();
  for (const auto& ball : rack) out.push_back(ball.get<RoomBallModel>());
  return out.dump();
}

// Reads the record, then checks ranges that the conversion alone is not relied on for. Both kinds
// of conversion error are rethrown as BadInput so that the client learns what was wrong with the
// record.
RoomModel CheckRoom(const nlohmann::json& value, int32_t roomId) {
  RoomModel room;
  try {
    room = value.get<RoomModel>();
  } catch (const RecordJson::Error& e) {
    throw BadInput(std::string("not a room record: ") + e.what());
  } catch (const nlohmann::json::exception& e) {
    throw BadInput(std::string("not a room record: ") + e.what());
  }
  // Keeps a record from being stored under another room's number. For a visit, roomId comes from
  // the visit itself instead of the address.
  if (room.id != roomId) throw BadInput("the record's id is not the address's roomId");
  if (room.remindBall < 0 || room.remindBall > 15) throw BadInput("'remindBall' must be 0 to 15");
  if (room.mvpBallCount < 0 || room.mvpBallCount > 15) throw BadInput("'mvpBallCount' must be 0 to 15");
  // The group the next visitor plays, as the game writes it: -1 before the break, or a ball type
  // (1 none, 2 small, 4 big, 6 either while the table is open, 8 the black).
  if (room.nowColor != -1 && room.nowColor != 1 && room.nowColor != 2 && room.nowColor != 4 && room.nowColor != 6 &&
      room.nowColor != 8) {
    throw BadInput("'nowColor' must be -1, 1, 2, 4, 6 or 8");
  }
  // 63 is six bits all set, so a foul value may combine the six lowest bits and no higher one.
  if (room.foul < 0 || room.foul > 63) throw BadInput("'foul' must be foul bits");
  // An absent 'allPlayer' is accepted; the limit applies only when the field is there.
  if (room.allPlayer && room.allPlayer->size() > 100000) throw BadInput("'allPlayer' is too long");
  return room;
}

// The list shape the clients read: two infos A and B give {"lists":[{"info":A},{"info":B}]}, and
// no infos give {"lists":[]}.
nlohmann::json Lists(const std::vector<nlohmann::json>& infos) {
  nlohmann::json lists = nlohmann::json::array();
  for (const auto& info : infos) lists.push_back({{"info", info}});
  return {{"lists", lists}};
}

nlohmann::json RoomLists(const std::vector<RoomModel>& rooms) {
  std::vector<nlohmann::json> infos;
  for (const auto& room : rooms) infos.emplace_back(room);
  return Lists(infos);
}

// Shared by /play/topRanking and /status, so a change of field names here reaches both answers.
nlohmann::json RankEntry(const PlayerSummary& p) {
  return {{"userId", p.id}, {"name", p.name}, {"profileUrl", p.photo}, {"score", p.score}, {"ranking", p.ranking}};
}

}  // namespace

// Login hands the store this hash of the secret, and serve hashes the secret of later requests the
// same way before Verify. Changing the digest or the letter case would stop stored hashes from
// matching.
std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, then low: byte 0xA7 gives index 10, 'a', then index 7, '7'.
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

namespace {

// Negative times become 0 and parts of a millisecond are cut off: 0.25 s gives 250 ms.
std::chrono::milliseconds Millis(double seconds) {
  return std::chrono::milliseconds(static_cast<int64_t>(std::max(0.0, seconds) * 1000.0));
}

GuardedServer::Limits LimitsOf(const ApiServer::Options& options) {
  GuardedServer::Limits limits;
  limits.maxPerAddress = options.maxConnectionsPerAddress;
  limits.idle = Millis(options.idleSeconds);
  limits.request = Millis(options.requestSeconds);
  limits.io = Millis(options.ioSeconds);
  // The same floor of 1 is applied in Bind for the Keep-Alive header; keep the two alike, or the
  // header announces a count the server does not hold to.
  limits.keepAliveMaxCount = std::max<size_t>(1, options.keepAliveMaxCount);
  return limits;
}

}  // namespace

// The parameter is moved into options_, so the later initialisers read the member. Members are
// initialised in the order the class declares them, so options_ must be declared ahead of limiter_
// and server_.
ApiServer::ApiServer(RoomStore& store, Options options)
    : store_(store),
      options_(std::move(options)),
      limiter_(options_.ratePerSecond, options_.burst),
      server_(std::make_unique<GuardedServer>(LimitsOf(options_))) {}

// Defined here, where GuardedServer is a complete type, because the unique_ptr has to delete one.
ApiServer::~ApiServer() = default;

namespace {

/// One endpoint: its method, whether its answer and its request body travel encoded, and its work.
struct Endpoint {
  const char* method;
  bool encodedAnswer;
  bool encodedRequest;
  // Returns the envelope's data. There is no error return: a failure is a BadInput, a Refused or
  // another exception, which serve catches.
  std::function<nlohmann::json(const httplib::Request&, const Caller&)> work;
};

// Set res.status before calling, because the choice between encoded and plain reads it. A refusal
// that leaves the status alone keeps the endpoint's encoding, and the client tells it from success
// by a code other than 0.
void Answer(httplib::Response& res, bool encoded, int32_t code, const std::string& msg, const nlohmann::json& data) {
  nlohmann::json envelope = {{"code", code}, {"msg", msg}, {"data", data}};
  const std::string text = envelope.dump();
  // An error status is a failure to every client before its body is read: its envelope is plain.
  if (encoded && res.status < 400) {
    res.set_content(BodyEncoding::EncodeBody(kCoder, text), "text/plain");
  } else {
    res.set_content(text, "application/json");
  }
}

}  // namespace

// Returns false, with port_ at 0, when the address cannot be bound. The handlers are registered
// before the socket opens, and they capture `this`, so the ApiServer must stay where it is and
// outlive the requests.
bool ApiServer::Bind() {
  httplib::Server& svr = *server_;
  svr.set_tcp_nodelay(true);
  // The idle and read/write time-outs are the guarded server's own (GuardedServer); these two
  // only fill the answers' Keep-Alive header.
  svr.set_keep_alive_max_count(std::max<size_t>(1, options_.keepAliveMaxCount));
  // The header takes whole seconds. Rounding up announces an idle time of 0.5 s as 1, where
  // truncation would announce 0.
  svr.set_keep_alive_timeout(static_cast<time_t>(std::ceil(options_.idleSeconds)));
  // A longer body is refused by the library with status 413, which the error handler below turns
  // into the TooLarge envelope.
  svr.set_payload_max_length(options_.maxBodyBytes);
  // The floor comes before the cast, since a negative int turned into size_t would ask for an
  // enormous number of workers.
  server_->UseWorkers(static_cast<size_t>(std::max(1, options_.threads)));

  // The upload handlers call this after checking the body, so a malformed upload gets BadRequest
  // even from a caller who is not signed in.
  auto requireSignedIn = [](const Caller& caller) {
    if (!caller.signedIn) throw Refused{{ApiCode::NotSignedIn, "sign in first: no valid identity in Basic-Info"}};
  };

  // Shared, because copies of serve outlive Bind and all look into this one table. It is only read
  // once Bind has filled it, so request threads need no lock.
  auto endpoints = std::make_shared<std::map<std::string, Endpoint>>();
  RoomStore& store = store_;
  (*endpoints)["/user/login"] = {"POST", false, false, [&store](const httplib::Request& req, const Caller&) {
    const nlohmann::json body = Parse(req.body);
    const int32_t authType = Id(Member(body, "authType"), "'authType'");
    std::string name;
    // Type 3 must bring both name parts, joined without a space: "Ann" and "Lee" give "AnnLee".
    // Other types skip this and create a player with an empty name.
    if (authType == 3) {
      for (const char* key : {"firstName", "lastName"}) {
        const auto& part = Member(body, key);
        if (!part.is_string()) throw BadInput(std::string("'") + key + "' must be a text");
        name += part.get<std::string>();
      }
    }
    if (name.size() > 64) name.resize(64);
    // A missing or malformed header is not an error yet: it leaves an empty secret, which the
    // length test below refuses.
    const auto header = nlohmann::json::parse(req.get_header_value("Basic-Info"), nullptr, false);
    const auto secret = header.is_object() && header.contains("secret") && header["secret"].is_string()
                            ? header["secret"].get<std::string>()
                            : std::string();
    if (secret.size() < 16 || secret.size() > 256) {
      throw Refused{{ApiCode::NotSignedIn, "'Basic-Info' must carry the device's secret"}};
    }
    // The secret itself is not passed on, only its hash. The client sends the returned id with the
    // same secret in later requests to be recognised.
    const int32_t id = store.CreatePlayer(Sha256Hex(secret), name);
    return nlohmann::json{{"userId", id}};
  }};
  (*endpoints)["/play/dataDownload"] = {"POST", true, false, [&store](const httplib::Request& req, const Caller&) {
    const nlohmann::json body = Parse(req.body);
    std::vector<int32_t> ids;
    for (const auto& id : Array(Member(body, "userIds"), "'userIds'")) ids.push_back(Id(id, "a user id"));
    std::vector<nlohmann::json> infos;
    // The store returns each record as text; parsing it again nests it in the answer as JSON,
    // where the plain text would appear as one quoted string.
    for (const auto& text : store.GetPlayers(ids)) infos.push_back(nlohmann::json::parse(text));
    return Lists(infos);
  }};
  (*endpoints)["/play/dataUpload"] = {"POST", false, true,
                                      [&store, requireSignedIn](const httplib::Request& req, const Caller& caller) {
    const int32_t userId = QueryId(req, "userId");
    const nlohmann::json body = ParseEncoded(req.body);
    const nlohmann::json& record = Member(body, "data");
    if (!record.is_object()) throw BadInput("'data' must be a player record");
    const auto id = record.contains("id") ? ValueRead::WholeInt32(record["id"]) : std::nullopt;
    // Three ids must agree before anything is saved: the address's, the record's and the signed-in
    // caller's.
    if (!id || *id != userId) throw BadInput("the record's id is not the address's userId");
    requireSignedIn(caller);
    if (caller.id != userId) throw Refused{{ApiCode::NotAllowed, "another player's record"}};
    if (auto refusal = store.SavePlayer(userId, record)) throw Refused{*refusal};
    return nlohmann::json(nullptr);
  }};
  (*endpoints)["/play/getRoomList"] = {"GET", true, false, [&store](const httplib::Request&, const Caller& caller) {
    // An id whose secret did not verify is treated like no id at all: the store gets -1.
    return RoomLists(store.RoomList(caller.signedIn ? caller.id : -1));
  }};
  (*endpoints)["/play/getRoomDataByIds"] = {"POST", true, false,
                                            [&store](const httplib::Request& req, const Caller& caller) {
    const nlohmann::json body = Parse(req.body);
    std::vector<std::pair<int32_t, bool>> entries;
    for (const auto& entry : Array(Member(body, "roomInfo"), "'roomInfo'")) {
      const int32_t roomId = Id(Member(entry, "roomId"), "'roomId'");
      const auto isLock = ValueRead::WholeInt32(Member(entry, "isLock"));
      if (!isLock || (*isLock != 0 && *isLock != 1)) throw BadInput("'isLock' must be 0 or 1");
      entries.emplace_back(roomId, *isLock == 1);
    }
    const auto rooms = store.GetRooms(entries, caller.signedIn ? caller.id : -1);
    // With no rooms the data is a bare [], unlike the {"lists":[]} that the other list endpoints
    // give; clients meet both shapes.
    if (rooms.empty()) return nlohmann::json::array();
    return RoomLists(rooms);
  }};
  (*endpoints)["/play/getRoomBallDataByIds"] = {"POST", true, false,
                                                [&store](const httplib::Request& req, const Caller&) {
    const nlohmann::json body = Parse(req.body);
    std::vector<int32_t> ids;
    for (const auto& entry : Array(Member(body, "roomInfo"), "'roomInfo'")) ids.push_back(Id(Member(entry, "roomId"), "'roomId'"));
    std::vector<nlohmann::json> infos;
    for (const auto& rack : store.GetRacks(ids)) {
      // A missing rack becomes a null info instead of being skipped, so the answer keeps the
      // length and order of GetRacks' result.
      infos.push_back(rack ? nlohmann::json::parse(*rack) : nlohmann::json(nullptr));
    }
    return Lists(infos);
  }};
  (*endpoints)["/play/roomDataUpload"] = {"POST", false, true,
                                          [&store, requireSignedIn](const httplib::Request& req, const Caller& caller) {
    const int32_t roomId = QueryId(req, "roomId");
    // Member's reference points into the temporary that ParseEncoded returns. That temporary lives
    // to the end of this statement, and CheckRoom returns its room by value, so nothing dangles.
    const RoomModel room = CheckRoom(Member(ParseEncoded(req.body), "data"), roomId);
    // Here the store decides first, with -1 for a caller who is not signed in. Only a NotAllowed
    // refusal is then turned into "sign in first" for such a caller; other refusals go out
    // unchanged.
    if (auto refusal = store.UploadRoom(room, caller.signedIn ? caller.id : -1)) {
      if (refusal->code == ApiCode::NotAllowed) requireSignedIn(caller);
      throw Refused{*refusal};
    }
    return nlohmann::json(nullptr);
  }};
  (*endpoints)["/play/roomBallDataUpload"] = {"POST", false, true,
                                              [&store, requireSignedIn](const httplib::Request& req, const Caller& caller) {
    const int32_t roomId = QueryId(req, "roomId");
    const std::string rack = CheckRack(Member(ParseEncoded(req.body), "data"));
    requireSignedIn(caller);
    if (auto refusal = store.UploadRack(roomId, rack, caller.id)) throw Refused{*refusal};
    return nlohmann::json(nullptr);
  }};
  (*endpoints)["/play/visitUpload"] = {"POST", false, true,
                                        [&store, requireSignedIn](const httplib::Request& req, const Caller& caller) {
    const nlohmann::json body = ParseEncoded(req.body);
    const nlohmann::json& visit = Member(body, "data");
    const auto& id = Member(visit, "id");
    if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>().size() > 128) {
      throw BadInput("'id' must be a text of at most 128 characters");
    }
    // The room and the rack are both checked before the store is called, so a visit with a bad
    // rack does not get its room stored on its own.
    const RoomModel room = CheckRoom(Member(visit, "room"), Id(Member(visit, "roomId"), "'roomId'"));
    const std::string rack = CheckRack(Member(visit, "rack"));
    // An addition older clients leave out: the visit's replay record, kept only when it reads
    // as one (of this table or another); anything else is dropped and the visit goes on.
    std::string replay;
    if (const auto it = visit.find("replay"); it != visit.end() && it->is_string()) {
      ReplayRecordModel record;
      if (ReplayFromText(it->get<std::string>(), record) != ReplayReadResult::Malformed) replay = it->get<std::string>();
    }
    requireSignedIn(caller);
    bool applied = false;
    if (auto refusal = store.UploadVisit(id.get<std::string>(), room, rack, caller.id, applied, replay)) {
      throw Refused{*refusal};
    }
    // The client gets its own visit id back, together with the flag UploadVisit was given to fill
    // in.
    return nlohmann::json{{"id", id}, {"applied", applied}};
  }};
  (*endpoints)["/play/getRoomReplay"] = {"GET", false, false, [&store](const httplib::Request& req, const Caller&) {
    const auto replay = store.GetReplay(QueryId(req, "roomId"));
    // A room without a replay is a normal answer with null in 'replay', not a refusal.
    return nlohmann::json{{"replay", replay ? nlohmann::json(*replay) : nlohmann::json(nullptr)}};
  }};
  (*endpoints)["/play/topRanking"] = {"GET", true, false, [&store](const httplib::Request& req, const Caller&) {
    const int32_t userId = QueryId(req, "userId");
    // The value is not used: the call is there to refuse an address whose 'type' is missing or
    // malformed.
    QueryId(req, "type");
    const auto [top, own] = store.Ranking(userId);
    std::vector<nlohmann::json> infos;
    for (const auto& p : top) infos.push_back(RankEntry(p));
    nlohmann::json data = Lists(infos);
    data["user"] = own ? RankEntry(*own) : nlohmann::json(nullptr);
    return data;
  }};

  // A request past its client's rate: refused before its work, HTTP 429 with the envelope.
  auto overRate = [this](const httplib::Request& req, httplib::Response& res, const std::string& key, bool encoded) {
    double retryAfter = 0;
    // False means the request may go on. True means the answer is already written, so the caller
    // must return at once.
    if (limiter_.Take(key, RateLimiter::Clock::now(), retryAfter)) return false;
    res.status = 429;
    // Rounded up to whole seconds, so a wait of 0.3 s is sent as 1 and the client does not come
    // back too early.
    res.set_header("Retry-After", std::to_string(static_cast<int64_t>(std::ceil(retryAfter))));
    spdlog::debug("refused {} {} from {}: over the request rate", req.method, req.path, key);
    Answer(res, encoded, static_cast<int32_t>(ApiCode::TooMany), "too many requests: wait and try again", nullptr);
    return true;
  };
  // The prefix keeps address keys apart from the "player" keys in the same limiter.
  auto addressKey = [](const httplib::Request& req) { return "address " + req.remote_addr; };

  // `limited`: a request off the wire, held to its client's rate (Dispatch's are not).
  auto serve = [this, endpoints, overRate, addressKey](const httplib::Request& req, httplib::Response& res,
                                                       bool limited) {
    // Looked up first because a rate refusal needs the endpoint's encoding, but reported only
    // after the rate check, so requests for unknown paths use up the rate too.
    const auto found = endpoints->find(req.path);
    Caller caller;
    const auto header = nlohmann::json::parse(req.get_header_value("Basic-Info"), nullptr, false);
    if (header.is_object() && header.contains("userId") && header.contains("secret") && header["secret"].is_string()) {
      if (const auto id = ValueRead::WholeInt32(header["userId"]); id && *id > 0) {
        // Set before the secret is verified, so the log lines below name the claimed player even
        // when signedIn stays false.
        caller.id = *id;
        caller.signedIn = store_.Verify(*id, Sha256Hex(header["secret"].get<std::string>()));
      }
    }
    // A player is one client wherever it connects from; a caller without a valid identity is its
    // address (an id whose secret does not match is not the player's, and takes none of its rate).
    if (limited && limiter_.Enabled() &&
        overRate(req, res, caller.signedIn ? "player " + std::to_string(caller.id) : addressKey(req),
                 found != endpoints->end() && found->second.encodedAnswer)) {
      return;
    }
    if (found == endpoints->end()) {
      res.status = 404;
      spdlog::info("refused {} {}: unknown path", req.method, req.path);
      Answer(res, false, static_cast<int32_t>(ApiCode::UnknownPath), "unknown path", nullptr);
      return;
    }
    const Endpoint& endpoint = found->second;
    if (req.method != endpoint.method) {
      res.status = 405;
      spdlog::info("refused {} {}: wrong method", req.method, req.path);
      Answer(res, endpoint.encodedAnswer, static_cast<int32_t>(ApiCode::WrongMethod),
             std::string("use ") + endpoint.method, nullptr);
      return;
    }
    try {
      // The work finishes before Answer starts, so an exception from it leaves the response
      // untouched for the catch blocks.
      Answer(res, endpoint.encodedAnswer, 0, "", endpoint.work(req, caller));
    } catch (const BadInput& e) {
      spdlog::info("refused {} {} from {}: {}", req.method, req.path, caller.id, e.what());
      Answer(res, endpoint.encodedAnswer, static_cast<int32_t>(ApiCode::BadRequest), e.what(), nullptr);
    } catch (const Refused& r) {
      spdlog::info("refused {} {} from {}: {}", req.method, req.path, caller.id, r.refusal.message);
      Answer(res, endpoint.encodedAnswer, static_cast<int32_t>(r.refusal.code), r.refusal.message, nullptr);
    } catch (const nlohmann::json::exception& e) {
      // Catches what the handlers did not test themselves, such as a field of the wrong type. It
      // must stand before std::exception, its base class. The detail goes to the log and the
      // client gets a general message.
      spdlog::info("refused {} {} from {}: {}", req.method, req.path, caller.id, e.what());
      Answer(res, endpoint.encodedAnswer, static_cast<int32_t>(ApiCode::BadRequest), "the body has the wrong shape", nullptr);
    } catch (const std::exception& e) {
      spdlog::error("{} {}: {}", req.method, req.path, e.what());
      // Set before Answer, which then sends the envelope plain whatever the endpoint's encoding.
      res.status = 500;
      Answer(res, endpoint.encodedAnswer, static_cast<int32_t>(ApiCode::ServerError), "the server failed; nothing was changed",
             nullptr);
    }
  };
  // Dispatch goes through the same identity, path and method checks as a network request, but
  // takes nothing from the rate.
  dispatch_ = [serve](const httplib::Request& req, httplib::Response& res) { serve(req, res, false); };
  auto handle = [serve](const httplib::Request& req, httplib::Response& res) { serve(req, res, true); };
  // This page and /status are registered before the catch-all patterns because the library takes
  // the first handler that matches. They read no identity, so their rate is counted by address.
  // Dispatch does not reach them, as they are not in the endpoint table.
  svr.Get("/", [this, overRate, addressKey](const httplib::Request& req, httplib::Response& res) {
    if (limiter_.Enabled() && overRate(req, res, addressKey(req), false)) return;
    res.set_content(kStatusPage, "text/html; charset=utf-8");
  });
  svr.Get("/status", [this, overRate, addressKey](const httplib::Request& req, httplib::Response& res) {
    if (limiter_.Enabled() && overRate(req, res, addressKey(req), false)) return;
    nlohmann::json rooms = nlohmann::json::array();
    for (const auto& s : store_.Rooms(100)) {
      rooms.push_back({{"id", s.room.id},
                       {"state", static_cast<int32_t>(s.room.state)},
                       {"remindBall", s.room.remindBall},
                       {"lastPlayerID", s.room.lastPlayerID},
                       {"lastName", s.lastName},
                       {"mvpPlayerID", s.room.mvpPlayerID},
                       {"mvpName", s.mvpName},
                       {"mvpBallCount", s.room.mvpBallCount},
                       {"visits", s.visits}});
    }
    nlohmann::json players = nlohmann::json::array();
    // -1 names no player; just the top list is used here, without an own entry.
    for (const auto& p : store_.Ranking(-1).first) players.push_back(RankEntry(p));
    res.set_content(nlohmann::json{{"rooms", rooms}, {"players", players}}.dump(), "application/json");
  });
  // Every other address and method goes to the endpoints' own dispatch, which answers an unknown
  // path or a wrong method with the envelope.
  svr.Get(".*", handle);
  svr.Post(".*", handle);
  svr.Put(".*", handle);
  svr.Delete(".*", handle);
  svr.Patch(".*", handle);
  svr.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // The library also calls this for error statuses that serve has set itself. A body means the
    // envelope is already there and must not be replaced.
    if (!res.body.empty()) return;
    const int32_t code = res.status == 413 ? static_cast<int32_t>(ApiCode::TooLarge)
                         : res.status == 404 ? static_cast<int32_t>(ApiCode::UnknownPath)
                                             : static_cast<int32_t>(ApiCode::BadRequest);
    spdlog::info("refused {} {}: HTTP {}", req.method, req.path, res.status);
    Answer(res, false, code, res.status == 413 ? "the body is too large" : "bad request", nullptr);
  });
  // For exceptions that escape a handler: serve identifies the caller before its try block, and
  // the two page handlers have none.
  svr.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    spdlog::error("{} {}: unexpected failure", req.method, req.path);
    res.status = 500;
    Answer(res, false, static_cast<int32_t>(ApiCode::ServerError), "the server failed; nothing was changed", nullptr);
  });
  svr.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    spdlog::debug("{} {} -> {}", req.method, req.path, res.status);
  });

  // The library listens with a backlog of 5, which drops connections when many clients arrive at
  // once; listen() again on the same socket raises it.
  auto listening = std::make_shared<int>(-1);
  // Setting this callback replaces the library's default one, so SO_REUSEADDR is set here. It runs
  // while binding and may run for several candidate sockets; the last one stored is the one
  // listen() is called on below.
  svr.set_socket_options([listening](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    *listening = sock;
  });
  if (options_.port == 0) {
    port_ = svr.bind_to_any_port(options_.host);
    // The library reports failure as a negative port. Both branches turn failure into 0, so one
    // test below covers them.
    if (port_ < 0) port_ = 0;
  } else {
    port_ = svr.bind_to_port(options_.host, options_.port) ? options_.port : 0;
  }
  if (port_ == 0) {
    spdlog::error("cannot listen on {}:{}", options_.host, options_.port);
    return false;
  }
  if (*listening >= 0) ::listen(*listening, 1024);
  return true;
}

// Blocks until Stop is called, so it needs a thread of its own if the caller has other work.
void ApiServer::Run() { server_->listen_after_bind(); }
void ApiServer::Dispatch(const httplib::Request& req, httplib::Response& res) const { dispatch_(req, res); }
// Called from a thread other than Run's; join that thread before destroying the server.
void ApiServer::Stop() { server_->stop(); }
bool ApiServer::IsRunning() const { return server_->is_running(); }

}  // namespace WebApi
