// One asynchronous HTTP request: build it, Send() it, and poll it (or co_await it) until
// isDone(). The frame loop calls HttpRequest::PumpAll() once a frame; completions happen there.
// Destroying a request, or Cancel(), abandons its transfer: nothing of it runs afterwards.
// Bodies and header values are never logged by this module.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/http/HttpResponse.h"
#include "engine/http/HttpTransport.h"

namespace engine {

class HttpRequest {
 public:
  static constexpr double kDefaultTimeoutSeconds = 15;

  HttpRequest(std::string method, std::string url);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Requests are usually shared: with the routine that awaits them and their owner.
  static std::shared_ptr<HttpRequest> Create(std::string method, std::string url);
  static std::shared_ptr<HttpRequest> Get(std::string url);
  static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::vector<HttpHeader> headers = {});

  // Headers go out in the order added; a "Host" header replaces the one derived from the URL
  // (and goes first, where HTTP puts it).
  void AddHeader(std::string name, std::string value);
  void SetHeaders(std::vector<HttpHeader> headers);
  void SetBody(std::string bytes);
  void SetBody(std::span<const std::uint8_t> bytes);
  // Whole transfer, connection included; a value <= 0 or not finite means the default.
  void SetTimeout(double seconds);

  const std::string& method() const { return data_.method; }
  const std::string& url() const { return data_.url; }
  const std::vector<HttpHeader>& headers() const { return data_.headers; }
  const std::string& body() const { return data_.body; }
  double timeoutSeconds() const { return data_.timeoutSeconds; }

  // Starts the transfer on the current transport; false when already sent. A request that is
  // malformed (method, header or URL) is done at once with the reason in error().
  bool Send();
  void Cancel();

  bool isSent() const { return sent_; }
  bool isDone() const { return done_; }
  // The HTTP status, or 0 when no response arrived. 4xx/5xx are responses, not errors.
  int responseCode() const { return response_.responseCode; }
  // In arrival order, the status line first as "STATUS" (e.g. "HTTP/1.1 200 OK").
  const std::vector<HttpHeader>& responseHeaders() const { return response_.headers; }
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const std::string& text() const { return response_.body; }
  std::span<const std::uint8_t> bytes() const;
  // Empty when the transfer worked; the transport's message on failure or time-out; "cancelled".
  const std::string& error() const { return response_.error; }

  static void PumpAll();
  // Pumps (waiting on the network between pumps) until no transfer is active or the time is up.
  static bool WaitAllForTests(double timeoutSeconds);

 private:
  void Complete(HttpResponse&& response);

  HttpRequestData data_;
  HttpResponse response_;
  std::shared_ptr<HttpTransport> transport_;
  HttpTransferId transferId_ = 0;
  bool sent_ = false;
  bool done_ = false;
};

// Why a request cannot be sent as built ("" when it can): method token, header names and
// values without line breaks, an http(s) URL without spaces or control characters.
std::string ValidateHttpRequest(const HttpRequestData& request);

}  // namespace engine
