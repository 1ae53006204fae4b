// Scripted responses, reason phrases and case-insensitive header lookup.
#include "engine/http/HttpResponse.h"

#include <cctype>

namespace engine {

// Builds responses without a network and looks up their headers. Scripted puts a made-up status
// line ahead of the caller's headers under the name STATUS, worded from the reason phrase table,
// so FindHttpHeader finds it like any other header. Failed leaves the code at 0 and fills only the
// error text.
HttpResponse HttpResponse::Scripted(int code, std::string body, std::vector<HttpHeader> headers) {
  HttpResponse r;
  r.responseCode = code;
  std::string status = "HTTP/1.1 " + std::to_string(code);
  // A code without a phrase gets no trailing space: 404 gives "HTTP/1.1 404 Not Found", 299 gives
  // "HTTP/1.1 299".
  if (auto reason = HttpReasonPhrase(code); !reason.empty()) {
    status += ' ';
    status += reason;
  }
  r.headers.push_back({"STATUS", std::move(status)});
  for (auto& h : headers) r.headers.push_back(std::move(h));
  r.body = std::move(body);
  return r;
}

HttpResponse HttpResponse::Failed(std::string error) {
  HttpResponse r;
  // The text must not stay empty, because an empty error means that the transfer did not fail.
  r.error = error.empty() ? "request failed" : std::move(error);
  return r;
}

std::string_view HttpReasonPhrase(int code) {
  switch (code) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

bool HttpHeaderNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative values other than EOF, and a plain char
    // may be negative.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> FindHttpHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
  for (const auto& h : headers) {
    if (HttpHeaderNameEquals(h.name, name)) return h.value;
  }
  return std::nullopt;
}

}  // namespace engine
