#pragma once

#include "engine/core/Routine.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

enum class WebMethod { Get, Post, Put };

/// One part of a multipart form. With a `fileName` it is sent as a file upload.
struct FormSection {
  std::string name;
  std::string data;         ///< bytes, sent as they are
  std::string fileName;     ///< empty: a plain field
  std::string contentType;  ///< empty: left to the transport ("text/plain" or "application/octet-stream")
};

/// How a request ended. Filled by the client; read it once `done` is set.
struct WebResponse {
  bool done = false;
  bool cancelled = false;  ///< stopped by Cancel, by its owner's destruction or by the client's end
  long status = 0;         ///< the HTTP status (0 for file:// and when nothing was answered)
  std::string body;        ///< the bytes received, as they came
  int curlCode = 0;        ///< the transport's result code: 0 when the exchange completed
  std::string error;       ///< what went wrong, empty when nothing did

  /// No answer at all: refused, unreachable, timed out, cancelled, unreadable file, ...
  bool NetworkError() const { return done && (curlCode != 0 || cancelled); }
  /// An answer with an error status (400 and above).
  bool HttpError() const { return done && !NetworkError() && status >= 400; }
  bool Succeeded() const { return done && !NetworkError() && !HttpError(); }
  /// One line for logs: "HTTP 404", "timed out after 2000 ms", ...
  std::string Describe() const;
};

/// A web request: fill in what to send, hand it to the WebClient by shared_ptr, and read
/// `response` once it is done (a completion callback or WaitForWebRequest tells when).
/// file:// addresses read local files; http and https go to the network.
class WebRequest {
 public:
  WebRequest() = default;
  explicit WebRequest(std::string address, WebMethod verb = WebMethod::Get)
      : url(std::move(address)), method(verb) {}

  std::string url;
  WebMethod method = WebMethod::Get;
  /// Sent in order; a header given twice is sent twice.
  std::vector<std::pair<std::string, std::string>> headers;
  /// The raw body of a POST or PUT (a GET sends none).
  std::string body;
  /// A multipart form for a POST; used when `body` is empty.
  std::vector<FormSection> form;
  double timeoutSeconds = 15.0;
  /// Answers longer than this fail rather than fill the memory.
  size_t maxResponseBytes = size_t{64} << 20;
  /// Still sent when the program ends while it runs: the client's end waits for it (a few
  /// seconds at most, no callback), so an upload made on the way out reaches its server.
  bool finishAtExit = false;

  WebResponse response;

  WebRequest& Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  WebRequest& Body(std::string bytes) {
    body = std::move(bytes);
    return *this;
  }
  WebRequest& Section(FormSection section) {
    form.push_back(std::move(section));
    return *this;
  }
  WebRequest& Timeout(double seconds) {
    timeoutSeconds = seconds;
    return *this;
  }
};

/// Resumes a routine once `request` is done (finished, failed or cancelled). The routine holds
/// the request, so it stays readable after the wait.
struct WaitForWebRequest : Detail::WaitBase {
  std::shared_ptr<const WebRequest> request;
  explicit WaitForWebRequest(std::shared_ptr<const WebRequest> r) : request(std::move(r)) {}
  void await_suspend(Routine::Handle h) const {
    const int64_t frame = Detail::CurrentFrame();
    h.promise().ready = [frame, r = request] { return Detail::CurrentFrame() > frame && (!r || r->response.done); };
  }
};

}  // namespace Engine
