// The desktop transport: libcurl's multi interface, polled without blocking once a frame.
// HTTP/1.1 only, http and https only, no redirects followed; curl stays inside the .cpp.
#pragma once
#include <memory>

#include "engine/http/HttpTransport.h"

namespace engine {

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  HttpTransferId Start(HttpRequestData request, Completion onDone) override;
  void Cancel(HttpTransferId id) override;
  void Pump() override;
  std::size_t activeCount() const override;
  void Wait(double maxSeconds) override;

  // Bodies beyond this end the transfer with an error (a bad server cannot exhaust memory).
  static constexpr std::size_t kMaxResponseBytes = 64u << 20;

  // The shared instance every request on the curl transport uses, created on first use.
  static std::shared_ptr<CurlTransport> Shared();
  // The shared instance if it was ever created (PumpAll does not create it).
  static std::shared_ptr<CurlTransport> SharedIfCreated();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
