// The seam between HttpRequest and the network: a transport starts, cancels and completes
// transfers when pumped. One is current engine-wide: curl by default, a recording one in tests.
//
// Contract every transport keeps:
// - Start never completes synchronously; completions run only inside Pump, on the caller's thread.
// - After Cancel(id) the completion of id never runs, even when id finished in the same pump.
// - Pump never blocks; Wait may block up to maxSeconds for network activity (test helpers only).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/HttpResponse.h"

namespace engine {

struct HttpRequestData {
  std::string method = "GET";
  std::string url;
  std::vector<HttpHeader> headers;  // sent in this order
  std::string body;                 // raw bytes
  double timeoutSeconds = 15;
};

using HttpTransferId = std::uint64_t;

class HttpTransport {
 public:
  using Completion = std::function<void(HttpResponse&&)>;

  virtual ~HttpTransport() = default;
  virtual HttpTransferId Start(HttpRequestData request, Completion onDone) = 0;
  virtual void Cancel(HttpTransferId id) = 0;
  virtual void Pump() = 0;
  // Transfers started and neither completed nor cancelled.
  virtual std::size_t activeCount() const = 0;
  virtual void Wait(double maxSeconds) { (void)maxSeconds; }

  // The transport new requests start on.
  static std::shared_ptr<HttpTransport> Current();
  // Selects the transport for requests sent from now on; nullptr restores curl. Requests already
  // sent stay on the transport they started on.
  static void Use(std::shared_ptr<HttpTransport> transport);
  // Pumps the current transport and, when it is another one, the curl transport too.
  static void PumpAll();
  static std::size_t ActiveCountAll();
  static void WaitAny(double maxSeconds);
};

// Installs a transport for a scope (a test) and restores the previous one after.
class ScopedHttpTransport {
 public:
  explicit ScopedHttpTransport(std::shared_ptr<HttpTransport> transport);
  ~ScopedHttpTransport();
  ScopedHttpTransport(const ScopedHttpTransport&) = delete;
  ScopedHttpTransport& operator=(const ScopedHttpTransport&) = delete;

 private:
  std::shared_ptr<HttpTransport> previous_;
};

}  // namespace engine
