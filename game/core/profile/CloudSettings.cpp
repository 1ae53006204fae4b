/*
 * Gathers the cloud settings from a private JSON file and then from environment variables, which
 * win field by field. LoadFrom judges the opened file by type, owner, mode and size before
 * ReadBounded reads it, and a refused file does not stop the environment from being applied. The
 * merged result goes through Unusable as a whole; a failure there clears every field back to its
 * default. Problems are returned as text for the caller to log, so a non-empty problem can come
 * together with settings that are complete.
 */
#include "game/core/profile/CloudSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/Paths.h"
#include "engine/crypto/SecretBytes.h"
#include "engine/json/Json.h"

namespace game {

namespace {

// Reads to the end, at most one byte past the bound (which tells a file grown since fstat).
std::string ReadBounded(int fd) {
  std::uint8_t buffer[4096];
  std::string body;
  // The last pass can start with 65536 bytes held and add 4096, so the body never exceeds the
  // 69632 reserved here. Append therefore never reallocates, which would leave an unwiped copy in
  // freed memory.
  body.reserve(static_cast<std::size_t>(CloudSettings::kMaxFileBytes) +
               sizeof buffer);  // no copies of the secret left behind
  while (body.size() <= static_cast<std::size_t>(CloudSettings::kMaxFileBytes)) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried; it is neither the end of the file nor a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    body.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
  // The stack buffer still holds the last chunk read, which can include the secret.
  engine::crypto::Wipe(std::span<std::uint8_t>(buffer));
  return body;
}

struct CloudFile {
  std::string endpointUrl;
  std::string host;
  std::string region;
  std::string service;
  std::string accessKeyId;
  std::string secretAccessKey;
};
MF_JSON_RECORD(CloudFile, endpointUrl, host, region, service, accessKeyId, secretAccessKey);
}  // namespace

void CloudSettings::Wipe() { engine::crypto::Wipe(secretAccessKey); }

std::string CloudSettings::EscapedForLog(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : text) {
    // Plain char may be signed, and a byte above 0x7f would then be negative and pass the test for
    // control characters. As unsigned it falls through to the last branch, so UTF-8 text is kept
    // unchanged.
    const auto c = static_cast<unsigned char>(ch);
    // The backslash is escaped too, so that a literal "\n" in the text can be told from an escaped
    // newline. Byte 0x1b has high half 1 and low half 11, and becomes "\x1b".
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c == 0x7f) out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    else out += ch;
  }
  return out;
}

// Checks the form of the fields and not their presence: empty fields pass, and complete() covers
// those. The messages name the field but never quote its value, since they end up in the log.
std::string CloudSettings::Unusable() const {
  const std::pair<const char*, const std::string*> fields[] = {{"endpoint", &endpointUrl},
                                                               {"host", &host},
                                                               {"region", &region},
                                                               {"service", &service},
                                                               {"access key id", &accessKeyId}};
  for (auto [what, value] : fields)
    for (const char ch : *value)
      if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f || ch == ' ')
        return std::string("the ") + what + " holds a blank or control character";
  // Credentials in the address would travel in the host header and reach the log.
  const std::string authority = HostOf(endpointUrl);
  if (authority.find('@') != std::string::npos || host.find('@') != std::string::npos)
    return "the endpoint carries user information (user:password@); give credentials as keys";
  return {};
}

std::string CloudSettings::HostOf(const std::string& url) {
  auto start = url.find("://");
  if (start == std::string::npos) return {};
  start += 3;
  auto end = url.find_first_of("/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CloudSettings CloudSettings::LoadFrom(const std::filesystem::path& file, std::string& problem) {
  CloudSettings s;
  const std::string name = EscapedForLog(file.string());
  // Opened once and judged on the descriptor, so the file checked is the file read; without
  // blocking, so a pipe in its place cannot hang the start.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A file that does not exist is no problem, as the environment alone can supply the settings.
    if (errno != ENOENT) problem = "cloud settings: " + name + " cannot be opened";
  } else {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      problem = "cloud settings: " + name + " is not a file";
    } else if (st.st_uid != ::getuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      // The file holds a secret: refuse it unless only its owner (us) can read or change it.
      problem = "cloud settings: " + name + " may be read by others (chmod 600 it); not used";
    } else if (st.st_size > kMaxFileBytes) {
      problem = "cloud settings: " + name + " is larger than " + std::to_string(kMaxFileBytes) + " bytes; not used";
    } else {
      std::string body = ReadBounded(fd);
      // The size from fstat may be out of date by the time of the read, so the bytes actually read
      // are measured again.
      if (body.size() > static_cast<std::size_t>(kMaxFileBytes)) {
        problem = "cloud settings: " + name + " is larger than " + std::to_string(kMaxFileBytes) + " bytes; not used";
      } else if (auto f = engine::json::Read<CloudFile>(body)) {
        s.endpointUrl = f->endpointUrl;
        s.host = f->host;
        s.region = f->region;
        // An empty or absent service keeps the default from the struct.
        if (!f->service.empty()) s.service = f->service;
        s.accessKeyId = f->accessKeyId;
        s.secretAccessKey = f->secretAccessKey;
        // The parsed record holds its own copy of the secret, apart from the one just stored in s
        // and the one in body.
        engine::crypto::Wipe(f->secretAccessKey);
      } else {
        problem = "cloud settings: " + name + " is not a settings record";
      }
      // Reached whether the body was too large, parsed or rejected, so the raw text is cleared in
      // each case.
      engine::crypto::Wipe(body);
    }
    ::close(fd);
  }
  auto env = [](const char* var, std::string& into) {
    // A variable set to an empty string counts as unset and cannot blank a value from the file.
    if (const char* v = std::getenv(var); v && *v) into = v;
  };
  env("MF_CLOUD_ENDPOINT", s.endpointUrl);
  env("MF_CLOUD_HOST", s.host);
  env("MF_CLOUD_REGION", s.region);
  env("MF_CLOUD_SERVICE", s.service);
  env("MF_CLOUD_ACCESS_KEY_ID", s.accessKeyId);
  env("MF_CLOUD_SECRET_ACCESS_KEY", s.secretAccessKey);
  // Has to follow the environment step, so that an endpoint given there can supply the host as
  // well.
  if (s.host.empty()) s.host = HostOf(s.endpointUrl);
  if (std::string why = s.Unusable(); !why.empty()) {
    // An earlier problem with the file is kept, and both reasons are reported in one line.
    if (!problem.empty()) problem += "; ";
    problem += "cloud settings: " + why + "; not used";
    // The secret is overwritten before the assignment, which alone need not clear the old
    // characters from memory.
    s.Wipe();
    s = CloudSettings{};
  }
  return s;
}

CloudSettings CloudSettings::Load(std::string& problem) {
  return LoadFrom(engine::Paths::ConfigDir() / "cloud.json", problem);
}

}  // namespace game
