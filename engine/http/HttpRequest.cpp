// HttpRequest: state of one transfer and its hand-off to the current transport.
#include "engine/http/HttpRequest.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// Holds one request from building to answer. Send validates it and either completes it at once
// with the problem or hands a copy to the current transport, whose completion stores the response
// during a later PumpAll. Complete is the single place that sets the response and the done flag,
// whether the cause is an answer, a malformed request or Cancel. The sent flag makes a request
// single-use, and the destructor cancels a transfer that is still pending because its completion
// captures this.
bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
  }
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  // The size check comes first, so a string shorter than the prefix is a plain mismatch.
  return s.size() >= prefix.size() && HttpHeaderNameEquals(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string ValidateHttpRequest(const HttpRequestData& request) {
  if (!IsToken(request.method)) return "invalid HTTP method";
  for (const auto& h : request.headers) {
    if (!IsToken(h.name)) return "invalid header name";
    for (unsigned char c : h.value) {
      // A line break would end the header early and let the rest of the value be read as another
      // header.
      if (c == '\r' || c == '\n' || c == '\0') return "invalid header value";
    }
  }
  const std::string_view url = request.url;
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return "unsupported URL";
  for (unsigned char c : url) {
    // Rejects the space and control characters; bytes from 0x80 up pass.
    if (c <= 0x20 || c == 0x7f) return "invalid URL";
  }
  return {};
}

HttpRequest::HttpRequest(std::string method, std::string url) {
  data_.method = std::move(method);
  data_.url = std::move(url);
  data_.timeoutSeconds = kDefaultTimeoutSeconds;
}

HttpRequest::~HttpRequest() {
  if (transport_ && !done_) transport_->Cancel(transferId_);
}

std::shared_ptr<HttpRequest> HttpRequest::Create(std::string method, std::string url) {
  return std::make_shared<HttpRequest>(std::move(method), std::move(url));
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) { return Create("GET", std::move(url)); }

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::vector<HttpHeader> headers) {
  auto r = Create("POST", std::move(url));
  r->SetBody(std::move(body));
  r->SetHeaders(std::move(headers));
  return r;
}

void HttpRequest::AddHeader(std::string name, std::string value) {
  data_.headers.push_back({std::move(name), std::move(value)});
}

void HttpRequest::SetHeaders(std::vector<HttpHeader> headers) { data_.headers = std::move(headers); }

void HttpRequest::SetBody(std::string bytes) { data_.body = std::move(bytes); }

void HttpRequest::SetBody(std::span<const std::uint8_t> bytes) {
  data_.body.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void HttpRequest::SetTimeout(double seconds) {
  data_.timeoutSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

bool HttpRequest::Send() {
  if (sent_) return false;
  sent_ = true;
  if (std::string problem = ValidateHttpRequest(data_); !problem.empty()) {
    // No transport was chosen, so the destructor has nothing to cancel. Send still returns true:
    // the request is used up, with its reason in error().
    Complete(HttpResponse::Failed(std::move(problem)));
    return true;
  }
  transport_ = HttpTransport::Current();
  // The destructor cancels the transfer, so the completion never outlives `this`.
  transferId_ = transport_->Start(data_, [this](HttpResponse&& r) { Complete(std::move(r)); });
  return true;
}

void HttpRequest::Cancel() {
  if (done_) return;
  if (transport_) transport_->Cancel(transferId_);
  // Cancelling before Send also marks the request as sent, so a later Send returns false instead
  // of starting it.
  sent_ = true;
  Complete(HttpResponse::Failed("cancelled"));
}

void HttpRequest::Complete(HttpResponse&& response) {
  response_ = std::move(response);
  done_ = true;
}

std::optional<std::string> HttpRequest::GetResponseHeader(std::string_view name) const {
  return FindHttpHeader(response_.headers, name);
}

// A view into the stored response body, valid only while this request lives and its response is
// not replaced.
std::span<const std::uint8_t> HttpRequest::bytes() const {
  return {reinterpret_cast<const std::uint8_t*>(response_.body.data()), response_.body.size()};
}

void HttpRequest::PumpAll() { HttpTransport::PumpAll(); }

bool HttpRequest::WaitAllForTests(double timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    // Pumping comes before the deadline check, so a zero time-out still gets one pump.
    PumpAll();
    if (HttpTransport::ActiveCountAll() == 0) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // Waits at most 50 ms between pumps, or less near the deadline: with 0.02 s left it waits up
    // to 20 ms.
    HttpTransport::WaitAny(std::min(0.05, std::chrono::duration<double>(deadline - now).count()));
  }
}

}  // namespace engine
