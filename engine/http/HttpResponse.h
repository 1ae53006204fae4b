// What an HTTP exchange produced: status, ordered headers (status line first as "STATUS"), body,
// and the transport's error text. Shared by the curl and the recording transports.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpResponse {
  int responseCode = 0;             // 0 when no response arrived
  std::vector<HttpHeader> headers;  // in arrival order; "STATUS" holds the status line
  std::string body;                 // raw bytes
  std::string error;                // empty unless the transfer itself failed

  // A response as a server would send it: STATUS "HTTP/1.1 <code> <reason>" ahead of `headers`.
  static HttpResponse Scripted(int code, std::string body = {}, std::vector<HttpHeader> headers = {});
  // A transfer that failed before any response (refused, timed out, ...).
  static HttpResponse Failed(std::string error);
};

// The standard reason phrase of a status code ("OK", "Not Found"), or "" when unknown.
std::string_view HttpReasonPhrase(int code);

// First header whose name matches case-insensitively.
std::optional<std::string> FindHttpHeader(const std::vector<HttpHeader>& headers, std::string_view name);

bool HttpHeaderNameEquals(std::string_view a, std::string_view b);

}  // namespace engine
