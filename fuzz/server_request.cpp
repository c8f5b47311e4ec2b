// What cuehall-server reads from a client: the request bodies (plain and encoded), the query
// values and the "Basic-Info" header, on every endpoint and method, answered by the server's
// own dispatch on a real SQLite store. The input: one byte for the path, one for the method, one
// of flags (1: the body is sent Base64-encoded, as the uploads are; 2: a valid identity instead of
// the given header), then the query value, the header and the body, separated by lines "--".
// Every answer is an envelope with an integer "code", and the server never fails with 500.
#include "fuzz/support/FuzzSupport.h"
#include "webapi/ApiServer.h"
#include "webapi/Database.h"
#include "webapi/RoomStore.h"
#include "wire/BodyEncoding.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <cstdlib>
#include <memory>

namespace {

const BodyEncoding::Base64Blocks kCoder{&EVP_EncodeBlock, &EVP_DecodeBlock};
constexpr const char* kSecret = "fuzz-device-secret-0123456789";
const char* const kPaths[] = {"/user/login",         "/play/dataDownload",          "/play/dataUpload",
                              "/play/getRoomList",   "/play/getRoomDataByIds",      "/play/getRoomBallDataByIds",
                              "/play/roomDataUpload", "/play/roomBallDataUpload",   "/play/visitUpload",
                              "/play/topRanking",    "/play/getRoomReplay",         "/play/nowhere"};
const char* const kMethods[] = {"POST", "GET", "PUT"};

WebApi::Database* g_db = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit
WebApi::RoomStore* g_store = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit
WebApi::ApiServer* g_server = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit
std::string g_identity;

bool IsEnvelope(const std::string& body) {
  auto envelope = nlohmann::json::parse(body, nullptr, false);
  if (!envelope.is_object()) {
    const auto decoded = BodyEncoding::DecodeBody(kCoder, body);
    if (!decoded) return false;
    envelope = nlohmann::json::parse(*decoded, nullptr, false);
  }
  return envelope.is_object() && envelope.contains("code") && envelope["code"].is_number_integer();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  g_db = WebApi::OpenSqlite((Fuzz::ScratchDir() / "server.sqlite3").string()).release();
  g_store = new WebApi::RoomStore(*g_db, WebApi::RoomStore::Options{});
  g_store->Migrate();
  const int32_t id = g_store->CreatePlayer(WebApi::Sha256Hex(kSecret), "Fuzz");
  g_identity = nlohmann::json{{"userId", id}, {"secret", kSecret}}.dump();
  WebApi::ApiServer::Options options;
  options.port = 0;
  options.threads = 1;
  g_server = new WebApi::ApiServer(*g_store, options);
  if (!g_server->Bind()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  httplib::Request req;
  req.path = kPaths[data[0] % std::size(kPaths)];
  req.method = kMethods[data[1] % std::size(kMethods)];
  const uint8_t flags = data[2];
  const auto parts = Fuzz::Parts(Fuzz::Text(data + 3, size - 3), 3);
  for (const char* key : {"userId", "roomId", "type"}) req.params.emplace(key, parts[0]);
  req.headers.emplace("Basic-Info", flags & 2 ? g_identity : parts[1]);
  req.body = flags & 1 ? BodyEncoding::EncodeBody(kCoder, parts[2]) : parts[2];

  httplib::Response res;
  g_server->Dispatch(req, res);
  if (res.status == 500 || !IsEnvelope(res.body)) std::abort();
  return 0;
}
