#include "game/core/profile/CloudSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Paths.h"
#include "engine/crypto/SecretBytes.h"
#include "engine/json/Json.h"

namespace game {

namespace {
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

std::string CloudSettings::HostOf(const std::string& url) {
  auto start = url.find("://");
  if (start == std::string::npos) return {};
  start += 3;
  auto end = url.find_first_of("/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

CloudSettings CloudSettings::LoadFrom(const std::filesystem::path& file, std::string& problem) {
  CloudSettings s;
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      problem = "cloud settings: " + file.string() + " is not a file";
    } else if (st.st_uid != ::getuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      // The file holds a secret: refuse it unless only its owner (us) can read or change it.
      problem = "cloud settings: " + file.string() + " may be read by others (chmod 600 it); not used";
    } else {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      std::string body = text.str();
      if (auto f = engine::json::Read<CloudFile>(body)) {
        s.endpointUrl = f->endpointUrl;
        s.host = f->host;
        s.region = f->region;
        if (!f->service.empty()) s.service = f->service;
        s.accessKeyId = f->accessKeyId;
        s.secretAccessKey = f->secretAccessKey;
        engine::crypto::Wipe(f->secretAccessKey);
      } else {
        problem = "cloud settings: " + file.string() + " is not a settings record";
      }
      engine::crypto::Wipe(body);
    }
  }
  auto env = [](const char* name, std::string& into) {
    if (const char* v = std::getenv(name); v && *v) into = v;
  };
  env("MF_CLOUD_ENDPOINT", s.endpointUrl);
  env("MF_CLOUD_HOST", s.host);
  env("MF_CLOUD_REGION", s.region);
  env("MF_CLOUD_SERVICE", s.service);
  env("MF_CLOUD_ACCESS_KEY_ID", s.accessKeyId);
  env("MF_CLOUD_SECRET_ACCESS_KEY", s.secretAccessKey);
  if (s.host.empty()) s.host = HostOf(s.endpointUrl);
  return s;
}

CloudSettings CloudSettings::Load(std::string& problem) {
  return LoadFrom(engine::Paths::ConfigDir() / "cloud.json", problem);
}

}  // namespace game
