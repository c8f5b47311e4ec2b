/*
 * Runs web requests through libcurl's multi interface in small steps on the calling thread. Send
 * wraps a request in a Transfer and puts it in `running`; Poll advances the transfers, moves ended
 * ones to `ending` and then runs their callbacks, and Cancel reaches both lists. A request whose
 * setup failed takes the same path, so its callback reports the failure too. Results go straight
 * into the request's own response. A transfer must be detached from the multi handle before it is
 * destroyed, and the multi handle is closed last.
 */
#include "engine/net/WebClient.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/net/CurlLibrary.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

namespace Engine {

namespace {

bool IsFileAddress(std::string_view url) {
  constexpr std::string_view scheme = "file:";
  if (url.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

// The order of the tests matters: a cancelled request has no curl code set by the cancellation, so
// it has to be recognised before the code is looked at. A success with status 0, as a file read
// gives, is described as "ok".
std::string WebResponse::Describe() const {
  if (!done) return "not finished";
  if (cancelled) return error.empty() ? "cancelled" : error;
  if (curlCode != 0) return fmt::format("{} (curl code {})", error, curlCode);
  return status > 0 ? fmt::format("HTTP {}", status) : "ok";
}

/// One request on its way: the easy handle and what it needs to live as long as it does.
struct Transfer {
  // Shared, so the request and the response that Write fills stay alive even if the caller lets go
  // of its pointer.
  std::shared_ptr<WebRequest> request;
  WebClient::Callback onDone;
  // Tells "sent without an owner" from "owner has gone"; the weak pointer is expired in both
  // cases.
  bool owned = false;
  std::weak_ptr<const Object> owner;
  const Object* ownerRaw = nullptr;

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  bool added = false;  // to the multi handle; false: setup failed, reported on the next poll
  bool tooLarge = false;
  bool reported = false;  // its callback has had its turn
  int setupCode = 0;
  std::string setupError;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // libcurl wants the easy handle cleaned up before the form and header list it refers to. The
  // handle must already be off the multi handle here, which Detach sees to.
  ~Transfer() {
    if (easy) Curl()->curl_easy_cleanup(easy);
    if (mime) Curl()->curl_mime_free(mime);
    if (headers) Curl()->curl_slist_free_all(headers);
  }

  // ownerRaw is read only after the weak pointer shows that the object still exists. An owner
  // marked destroyed but still referenced elsewhere counts as gone too.
  bool OwnerGone() const { return owned && (owner.expired() || ownerRaw->IsDestroyed()); }

  static size_t Write(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    std::string& body = t->request->response.body;
    // An answer of exactly maxResponseBytes is accepted. With a limit of 100 and 90 bytes stored,
    // a chunk of 20 is refused whole, leaving 90 in the body; the flag lets Finish name the real
    // cause instead of a write error.
    if (body.size() + bytes > t->request->maxResponseBytes) {
      t->tooLarge = true;
      return 0;  // makes the transfer fail with a write error
    }
    body.append(data, bytes);
    return bytes;
  }
};

struct WebClient::Impl {
  CURLM* multi = nullptr;
  // Also holds transfers whose setup failed (added is false) until the next Poll moves them on.
  std::vector<std::unique_ptr<Transfer>> running;
  /// Ended in this poll, callbacks not yet run; Cancel may still reach them.
  std::vector<std::unique_ptr<Transfer>> ending;
  // Set while Poll runs, so a callback that calls Poll returns at once and cannot disturb `ending`
  // while it is being walked.
  bool polling = false;

  /// Sets up the easy handle; on failure leaves setupCode and setupError for the next poll.
  void Prepare(Transfer& t) {
    WebRequest& r = *t.request;
    // Every failing path returns with added still false, which is how Poll recognises a failed
    // setup. Whatever was created so far stays in `t` and is freed by its destructor.
    auto fail = [&](int code, std::string text) {
      t.setupCode = code;
      t.setupError = std::move(text);
    };
    if (!Curl()) return fail(CURLE_FAILED_INIT, "web requests are not available: libcurl cannot be opened");
    t.easy = Curl()->curl_easy_init();
    if (!t.easy) return fail(CURLE_FAILED_INIT, "the transfer could not be created");
    if (r.url.empty()) return fail(CURLE_URL_MALFORMAT, "no address given");
    if (IsFileAddress(r.url) && r.method != WebMethod::Get) {
      // Sending a body to a file:// address would write the file.
      return fail(CURLE_UNSUPPORTED_PROTOCOL, "file:// addresses can only be read");
    }
    CURL* e = t.easy;
    // Rounded up and at least 1 ms, because libcurl takes 0 as "no timeout": 0.0004 s gives 0.4,
    // which becomes 1, and 2.5 s gives 2500.
    const auto timeoutMs = static_cast<long>(std::max(1.0, std::ceil(r.timeoutSeconds * 1000.0)));
    CURLcode rc = CURLE_OK;
    // Keeps the first error and skips the options after it, so a single check of rc further down
    // covers them all. curl_easy_setopt is variadic and converts nothing, so numbers must be
    // passed with the exact type the option expects, hence 1L rather than 1.
    auto set = [&](CURLoption option, auto value) {
      if (rc == CURLE_OK) rc = Curl()->curl_easy_setopt(e, option, value);
    };
    set(CURLOPT_URL, r.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);  // timeouts must not use signals in a program with other threads
    set(CURLOPT_PROTOCOLS_STR, "http,https,file");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // a server must not redirect us into local files
    set(CURLOPT_TIMEOUT_MS, timeoutMs);
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_WRITEFUNCTION, &Transfer::Write);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));

    bool hasExpect = false;
    for (const auto& [name, value] : r.headers) {
      std::string line = value.empty() ? name + ";" : name + ": " + value;  // "Name;" sends an empty header
      hasExpect = hasExpect || Curl()->curl_strequal(name.c_str(), "Expect");
      // The append returns null on failure and leaves the old list intact; storing that null would
      // lose the list.
      if (curl_slist* grown = Curl()->curl_slist_append(t.headers, line.c_str())) t.headers = grown;
    }
    // Bodies go at once: waiting for "100 Continue" costs a second with servers that never send it.
    if (!hasExpect && r.method != WebMethod::Get) {
      if (curl_slist* grown = Curl()->curl_slist_append(t.headers, "Expect:")) t.headers = grown;
    }
    if (t.headers) set(CURLOPT_HTTPHEADER, t.headers);

    if (r.method == WebMethod::Get) {
      set(CURLOPT_HTTPGET, 1L);
    } else {
      // A raw body takes precedence over form sections. With neither, an empty body of length 0 is
      // sent.
      if (!r.body.empty() || r.form.empty()) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        set(CURLOPT_COPYPOSTFIELDS, r.body.c_str());  // a copy: the caller may change the request
      } else {
        // Stored in the transfer before it is filled, so a failure halfway through the sections
        // still frees it.
        t.mime = Curl()->curl_mime_init(e);
        if (!t.mime) return fail(CURLE_OUT_OF_MEMORY, "the form could not be built");
        for (const FormSection& s : r.form) {
          curl_mimepart* part = Curl()->curl_mime_addpart(t.mime);
          if (!part) return fail(CURLE_OUT_OF_MEMORY, "the form could not be built");
          CURLcode pc = Curl()->curl_mime_name(part, s.name.c_str());
          if (pc == CURLE_OK) pc = Curl()->curl_mime_data(part, s.data.data(), s.data.size());
          if (pc == CURLE_OK && !s.fileName.empty()) pc = Curl()->curl_mime_filename(part, s.fileName.c_str());
          if (pc == CURLE_OK && !s.contentType.empty()) pc = Curl()->curl_mime_type(part, s.contentType.c_str());
          if (pc != CURLE_OK) return fail(pc, fmt::format("form section '{}': {}", s.name, Curl()->curl_easy_strerror(pc)));
        }
        set(CURLOPT_MIMEPOST, t.mime);
      }
      // The options above set the transfer up as a POST; this replaces only the verb and keeps the
      // body handling.
      if (r.method == WebMethod::Put) set(CURLOPT_CUSTOMREQUEST, "PUT");
    }
    if (rc != CURLE_OK) return fail(rc, Curl()->curl_easy_strerror(rc));

    // This only registers the handle; the transfer moves when Poll calls curl_multi_perform.
    const CURLMcode mc = Curl()->curl_multi_add_handle(multi, e);
    if (mc != CURLM_OK) return fail(CURLE_FAILED_INIT, Curl()->curl_multi_strerror(mc));
    t.added = true;
  }

  // Harmless for a transfer that was never added or is already detached, so callers need not
  // check.
  void Detach(Transfer& t) {
    if (t.added) Curl()->curl_multi_remove_handle(multi, t.easy);
    t.added = false;
  }

  // Clearing onDone is what guarantees that a cancelled request calls nothing. Status and any body
  // received so far stay in the response.
  static void EndCancelled(Transfer& t, const char* why) {
    WebResponse& r = t.request->response;
    r.done = true;
    r.cancelled = true;
    r.error = why;
    t.onDone = nullptr;
  }

  // Records the outcome but leaves the callback alone, since Poll and FinishAtExit treat it
  // differently. An HTTP error such as 404 still arrives here as CURLE_OK, so callers have to look
  // at status as well.
  void Finish(Transfer& t, CURLcode code) {
    WebResponse& r = t.request->response;
    long status = 0;
    Curl()->curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    r.curlCode = static_cast<int>(code);
    if (code == CURLE_OK) {
      r.error.clear();
    } else if (t.tooLarge) {
      r.error = fmt::format("the answer is longer than {} bytes", t.request->maxResponseBytes);
    } else {
      // The buffer holds the more specific message when libcurl wrote one; otherwise the general
      // text for the code is used.
      r.error = t.errorBuffer[0] ? t.errorBuffer : Curl()->curl_easy_strerror(code);
    }
    r.done = true;
  }

  /// Moves `transfer` (or the one of `request`) out of `list`; nullptr when it is not there.
  static std::unique_ptr<Transfer> Take(std::vector<std::unique_ptr<Transfer>>& list, const Transfer* transfer,
                                        const WebRequest* request = nullptr) {
    // A non-null `transfer` decides the match alone; `request` is compared only without one.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& t) {
      return transfer ? t.get() == transfer : t->request.get() == request;
    });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Transfer> t = std::move(*it);
    list.erase(it);
    return t;
  }
};

WebClient::WebClient() : WebClient(Options{}) {}

WebClient::WebClient(Options options) : impl_(std::make_unique<Impl>()) {
  if (!Curl()) return;  // every request then fails, saying why
  // Left null on failure; Send then records a setup error instead of preparing a handle, and the
  // next Poll reports it.
  impl_->multi = Curl()->curl_multi_init();
  if (!impl_->multi) {
    Log().error("web requests: the transfer pool could not be created");
    return;
  }
  Curl()->curl_multi_setopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, options.maxHostConnections);
  Curl()->curl_multi_setopt(impl_->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, options.maxTotalConnections);
}

// Marked transfers get their chance first. What is left is detached before the lists free the easy
// handles, and the multi handle is closed when nothing uses it any more. Requests whose callback
// has had its turn keep their result.
WebClient::~WebClient() {
  FinishAtExit();
  for (auto* list : {&impl_->running, &impl_->ending}) {
    for (auto& t : *list) {
      impl_->Detach(*t);
      if (!t->reported) Impl::EndCancelled(*t, "the web client was shut down");
    }
    list->clear();
  }
  if (impl_->multi) Curl()->curl_multi_cleanup(impl_->multi);
}

// Drives the unmarked transfers along too, since they share the multi handle, but waits only for
// marked ones. Callbacks do not run here: a transfer that ends gets its response filled in and is
// then freed.
void WebClient::FinishAtExit() {
  Impl& impl = *impl_;
  const auto pending = [&] {
    return std::any_of(impl.running.begin(), impl.running.end(),
                       [](const auto& t) { return t->added && t->request->finishAtExit; });
  };
  if (!impl.multi || !pending()) return;
  // The steady clock keeps the limit at three seconds even if the system time is changed
  // meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (pending() && std::chrono::steady_clock::now() < deadline) {
    int active = 0;
    Curl()->curl_multi_perform(impl.multi, &active);
    int left = 0;
    while (CURLMsg* message = Curl()->curl_multi_info_read(impl.multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      Curl()->curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      impl.Finish(*t, message->data.result);
      // Taken out of `running`, so the destructor does not go on to mark a completed request as
      // cancelled.
      if (auto done = Impl::Take(impl.running, t)) {
        impl.Detach(*done);
        if (done->request->finishAtExit) Log().debug("sent on the way out: {} ({})", done->request->url, done->request->response.Describe());
      }
    }
    int ready = 0;
    // Sleeps until there is network activity, for at most 50 ms, so the loop neither spins nor
    // overshoots the deadline by much.
    Curl()->curl_multi_poll(impl.multi, nullptr, 0, 50, &ready);
  }
}

WebClient& WebClient::Get() { return Runtime::Current().GetOrAddSystem<WebClient>(); }

WebClient* WebClient::Find() { return Runtime::FindSystem<WebClient>(); }

// True means the request was accepted, not that it could be set up: a bad address also returns
// true and reaches onDone from the next Poll.
bool WebClient::Send(const std::shared_ptr<WebRequest>& request, Callback onDone, const Object* owner) {
  if (!request) return false;
  if (IsRunning(request)) {
    Log().warn("web request to '{}' is already running; not sent again", request->url);
    return false;
  }
  // Must follow the IsRunning check, or a second Send would wipe the answer still being received.
  request->response = WebResponse{};
  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->onDone = std::move(onDone);
  if (owner) {
    t->owned = true;
    t->owner = owner->weak_from_this();
    t->ownerRaw = owner;
  }
  if (impl_->multi) {
    impl_->Prepare(*t);
  } else {
    t->setupCode = CURLE_FAILED_INIT;
    t->setupError = "the web client could not start";
  }
  impl_->running.push_back(std::move(t));
  return true;
}

void WebClient::Cancel(const std::shared_ptr<WebRequest>& request) {
  if (!request) return;
  if (auto t = Impl::Take(impl_->running, nullptr, request.get())) {
    impl_->Detach(*t);
    Impl::EndCancelled(*t, "cancelled");
    return;
  }
  // Poll may be walking `ending` by index right now, so the entry is only marked and stays in
  // place; Poll frees it after the callbacks.
  for (auto& t : impl_->ending) {
    if (t->request == request && !t->reported) Impl::EndCancelled(*t, "cancelled");
  }
}

// Each Cancel removes one entry from `running`, so the loop ends. Requests already in `ending` are
// marked as in Cancel.
void WebClient::CancelAll() {
  while (!impl_->running.empty()) Cancel(impl_->running.back()->request);
  for (auto& t : impl_->ending) {
    if (!t->reported) Impl::EndCancelled(*t, "cancelled");
  }
}

bool WebClient::IsRunning(const std::shared_ptr<WebRequest>& request) const {
  for (const auto& t : impl_->running) {
    if (t->request == request) return true;
  }
  // Ended in the poll under way but not yet reported: sending it again would wipe its result
  // before its callback reads it.
  for (const auto& t : impl_->ending) {
    if (t->request == request && !t->reported) return true;
  }
  return false;
}

// Transfers in `ending` are not counted, so a callback does not see its own request here unless it
// has sent it again.
size_t WebClient::InFlight() const { return impl_->running.size(); }

// Works in a fixed order: drop transfers without an owner, collect failed setups, advance the
// network, then run callbacks. Requests sent from a callback join `running` and start with the
// next Poll.
void WebClient::Poll() {
  Impl& impl = *impl_;
  if (impl.polling || impl.running.empty()) return;
  impl.polling = true;

  // Transfers whose owner is gone are dropped before they use any more of the network.
  for (size_t i = 0; i < impl.running.size();) {
    if (impl.running[i]->OwnerGone()) {
      auto t = std::move(impl.running[i]);
      impl.running.erase(impl.running.begin() + static_cast<std::ptrdiff_t>(i));
      impl.Detach(*t);
      Impl::EndCancelled(*t, "its owner was destroyed");
    } else {
      ++i;
    }
  }

  // Failed setups never reach curl_multi_perform, so their stored error becomes the response here.
  // The index stays put after an erase because the next transfer has moved into that slot.
  for (size_t i = 0; i < impl.running.size();) {
    Transfer& t = *impl.running[i];
    if (t.added) {
      ++i;
      continue;
    }
    WebResponse& r = t.request->response;
    r.curlCode = t.setupCode;
    r.error = t.setupError;
    r.done = true;
    impl.ending.push_back(std::move(impl.running[i]));
    impl.running.erase(impl.running.begin() + static_cast<std::ptrdiff_t>(i));
  }

  if (impl.multi && !impl.running.empty()) {
    int active = 0;
    Curl()->curl_multi_perform(impl.multi, &active);
    int left = 0;
    while (CURLMsg* message = Curl()->curl_multi_info_read(impl.multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      // libcurl types this value as char*, hence the cast. The pointer set in Prepare stays valid
      // while transfers move between lists, since only the unique_ptr moves, not the Transfer.
      Curl()->curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      const CURLcode code = message->data.result;  // read before the handle is removed
      impl.Finish(*t, code);
      if (auto owned = Impl::Take(impl.running, t)) {
        impl.Detach(*owned);
        impl.ending.push_back(std::move(owned));
      }
    }
  }

  // Callbacks last, when the transfer pool is settled: they may send and cancel requests (even
  // send their own again). The ended transfers stay in `ending` meanwhile, so a callback can
  // still cancel one whose turn has not come.
  for (size_t i = 0; i < impl.ending.size(); ++i) {
    Transfer& t = *impl.ending[i];
    // Set before the call, so IsRunning no longer counts this entry and the callback can send its
    // own request again.
    t.reported = true;
    // Checked again because an earlier callback in this same loop may have destroyed the owner.
    if (t.OwnerGone()) Impl::EndCancelled(t, "its owner was destroyed");
    if (t.onDone && !t.request->response.cancelled) {
      // Moved to a local, so whatever the callback captured is released as soon as its turn is
      // over, not when the list is cleared.
      Callback call = std::move(t.onDone);
      t.onDone = nullptr;
      Guarded("web request " + t.request->url, "completion", [&] { call(*t.request); });
    }
  }
  // The entries were detached or never added, so destroying them here frees easy handles the multi
  // handle no longer knows.
  impl.ending.clear();
  impl.polling = false;
}

}  // namespace Engine
