// Where the cloud backup goes and with which credentials: deployment settings read at run time
// from the environment or from an owner-only config file, never from the repository.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace game {

struct CloudSettings {
  std::string endpointUrl;  // "https://dynamodb.eu-west-1.amazonaws.com/"
  std::string host;         // the host header; derived from the URL when not given
  std::string region;
  std::string service = "dynamodb";
  std::string accessKeyId;
  std::string secretAccessKey;  // never logged or sent

  bool complete() const {
    return !endpointUrl.empty() && !host.empty() && !region.empty() && !service.empty() && !accessKeyId.empty() &&
           !secretAccessKey.empty();
  }
  // Overwrites the secret in memory.
  void Wipe();
  // Why these settings must not be used (a blank or control character in a field that goes
  // into a request line or header, user information in the endpoint), or "" when they may.
  std::string Unusable() const;

  // The file (default: <config dir>/cloud.json) first, then MF_CLOUD_ENDPOINT, MF_CLOUD_HOST,
  // MF_CLOUD_REGION, MF_CLOUD_SERVICE, MF_CLOUD_ACCESS_KEY_ID and MF_CLOUD_SECRET_ACCESS_KEY
  // over it. A file that others than its owner may read, larger than kMaxFileBytes or not a
  // regular file is refused, and so are unusable settings, with `problem` set.
  static constexpr long kMaxFileBytes = 64 * 1024;
  static CloudSettings Load(std::string& problem);
  static CloudSettings LoadFrom(const std::filesystem::path& file, std::string& problem);
  static std::string HostOf(const std::string& url);
  // Control characters and backslashes written as escapes, so that text from the settings
  // keeps to its one log line.
  static std::string EscapedForLog(std::string_view text);
};

}  // namespace game
