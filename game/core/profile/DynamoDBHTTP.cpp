/*
 * Signs database requests and posts them from a single component that other code reaches through
 * Instance. Awake loads the settings; SendWWWRequest checks them, has Sign build the headers,
 * sends the request and leaves a coroutine to wait for the answer. Sign works in the order the
 * signature scheme demands: canonical request, string to sign, derived key, signature. Signing
 * errors travel as text in the result rather than as exceptions, and a request that cannot be sent
 * is reported to the callback as null.
 */
#include "game/core/profile/DynamoDBHTTP.h"

#include <ctime>

#include "engine/core/Debug.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/SecretBytes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game::DDBHelper {

using engine::Debug;
using engine::HttpRequest;

engine::Ref<DynamoDBHTTP> DynamoDBHTTP::_instance;

namespace {
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
}  // namespace

void DynamoDBHTTP::Describe(engine::TypeBuilder&) {}
MF_COMPONENT(DynamoDBHTTP);

void DynamoDBHTTP::Awake() {
  _instance = this;
  engine::Object::DontDestroyOnLoad(&gameObject());
  std::string problem;
  settings = CloudSettings::Load(problem);
  // A problem is only logged here; SendWWWRequest checks the settings again each time it is
  // called.
  if (!problem.empty()) Debug::LogWarning(problem);
}

void DynamoDBHTTP::OnDestroy() { settings.Wipe(); }

// The format string is compared, not interpreted: the date-only constant selects the short form
// and any other string gives the full date and time.
std::string DynamoDBHTTP::FormatDateTime(std::chrono::system_clock::time_point t, const std::string& formatString) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // The time must be broken down as UTC, because the full format ends in a literal Z.
  gmtime_r(&tt, &tm);
  char buf[32];
  const char* fmt = formatString == ISO8601BasicDateFormat ? "%Y%m%d" : "%Y%m%dT%H%M%SZ";
  std::strftime(buf, sizeof buf, fmt, &tm);
  return buf;
}

std::string DynamoDBHTTP::ToHex(const std::vector<std::uint8_t>& data, bool lowercase) {
  return engine::crypto::ToHex(data, !lowercase);
}

// Writes decimal values, each followed by a separator, so the bytes 1 and 255 give "1, 255, " with
// the trailing comma and space.
std::string DynamoDBHTTP::FormatBytes(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (auto b : bytes) out += std::to_string(b) + ", ";
  return out;
}

// On failure error is set and nothing is returned; on success error is left untouched, so callers
// should pass one that starts empty.
std::optional<std::vector<std::uint8_t>> DynamoDBHTTP::HMACSignBinary(const std::vector<std::uint8_t>& data,
                                                                      const std::vector<std::uint8_t>& key,
                                                                      std::string& error) {
  if (key.empty()) {
    error = "Please specify a Secret Signing Key.";
    return std::nullopt;
  }
  if (data.empty()) {
    error = "Please specify data to sign.";
    return std::nullopt;
  }
  auto mac = engine::crypto::HmacSha256(key, std::span<const std::uint8_t>(data));
  if (!mac) {
    error = "Please specify a KeyedHashAlgorithm to use.";
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(mac->begin(), mac->end());
  // The result may be an intermediate signing key, so the local array is cleared once copied. The
  // returned vector is the caller's to wipe.
  engine::crypto::Wipe(std::span<std::uint8_t>(mac->data(), mac->size()));
  return out;
}

// Each result is the key of the next step, and the first failure ends the chain. An empty region
// or service fails as missing data, but an empty secret does not fail here, since the "AWS4"
// prefix keeps the first key non-empty; complete() catches that case before a send.
std::optional<std::vector<std::uint8_t>> DynamoDBHTTP::ComposeSigningKey(const std::string& awsSecretAccessKey,
                                                                         const std::string& region,
                                                                         const std::string& date,
                                                                         const std::string& service,
                                                                         std::string& error) {
  std::vector<std::uint8_t> secret = Bytes(std::string(Scheme) + awsSecretAccessKey);
  auto kDate = HMACSignBinary(Bytes(date), secret, error);
  // Each key buffer is cleared right after its last use and before the result is tested, so the
  // early returns do not skip it.
  engine::crypto::Wipe(std::span<std::uint8_t>(secret));
  if (!kDate) return std::nullopt;
  auto kRegion = HMACSignBinary(Bytes(region), *kDate, error);
  engine::crypto::Wipe(std::span<std::uint8_t>(*kDate));
  if (!kRegion) return std::nullopt;
  auto kService = HMACSignBinary(Bytes(service), *kRegion, error);
  engine::crypto::Wipe(std::span<std::uint8_t>(*kRegion));
  if (!kService) return std::nullopt;
  auto kSigning = HMACSignBinary(Bytes(Terminator), *kService, error);
  engine::crypto::Wipe(std::span<std::uint8_t>(*kService));
  return kSigning;
}

SignedRequest DynamoDBHTTP::Sign(DBOperation operation, const std::string& payload) const {
  SignedRequest r;
  // The clock is read once, so that the date in the scope and the timestamp agree even when
  // midnight passes during signing.
  const auto now = clock();
  r.amzDate = FormatDateTime(now, ISO8601BasicDateTimeFormat);
  r.dateStamp = FormatDateTime(now, ISO8601BasicDateFormat);
  r.target = std::string("DynamoDB_20120810.") + (operation == DBOperation::GET ? "GetItem" : "PutItem");
  const std::string payloadHash = engine::crypto::Sha256Hex(std::string_view(payload));
  // The service rebuilds this text from the request it receives, so every byte counts: method,
  // path, empty query, headers in lower case sorted by name, a blank line, the list of signed
  // names and the payload hash. The path is fixed to "/", so the endpoint has to address the root.
  // A header added here must also be added to SignedHeaders and to the headers sent.
  r.canonicalRequest = "POST\n/\n\ncontent-type:application/x-amz-json-1.0\nhost:" + settings.host +
                       "\nx-amz-date:" + r.amzDate + "\nx-amz-target:" + r.target + "\n\n" + SignedHeaders + "\n" +
                       payloadHash;
  // The same scope goes into the string to sign and the credential below, and its parts are the
  // inputs of the key derivation; they must stay identical.
  const std::string scope = r.dateStamp + "/" + settings.region + "/" + settings.service + "/" + Terminator;
  r.stringToSign = std::string(Scheme) + "-" + Algorithm + "\n" + r.amzDate + "\n" + scope + "\n" +
                   engine::crypto::Sha256Hex(std::string_view(r.canonicalRequest));
  auto key = ComposeSigningKey(settings.secretAccessKey, settings.region, r.dateStamp, settings.service, r.error);
  // On this return error is set, while authorization and headers are still empty; the caller has
  // to look at error first.
  if (!key) return r;
  auto mac = HMACSignBinary(Bytes(r.stringToSign), *key, r.error);
  engine::crypto::Wipe(std::span<std::uint8_t>(*key));
  if (!mac) return r;
  // Signature Version 4 expects the signature in lower-case hex.
  const std::string signature = ToHex(*mac, true);
  r.authorization = "AWS4-HMAC-SHA256 Credential=" + settings.accessKeyId + "/" + scope +
                    ", SignedHeaders=" + SignedHeaders + ", Signature=" + signature;
  // The first header carries the signature and the next four repeat the signed values, so they
  // must match the canonical request exactly. The three caching headers are not in SignedHeaders
  // and can change without affecting the signature.
  r.headers = {{"Authorization", r.authorization},
               {"host", settings.host},
               {"x-amz-date", r.amzDate},
               {"x-amz-target", r.target},
               {"content-type", "application/x-amz-json-1.0"},
               {"Cache-Control", "no-cache, no-store, must-revalidate"},
               {"Pragma", "no-cache"},
               {"Expires", "0"}};
  return r;
}

// When the request is refused, the callback runs before this method returns; otherwise it runs
// later, from the coroutine. Callers must cope with both.
void DynamoDBHTTP::SendWWWRequest(DBOperation operation, const std::string& payload,
                                  OperationResultDelegate onComplete) {
  if (!settings.complete()) {
    Debug::LogWarning("cloud backup is not configured: nothing sent");
    if (onComplete) onComplete(nullptr);
    return;
  }
  // Settings given in code skip the load's checks; a newline here would reach the headers and the log.
  if (const std::string why = settings.Unusable(); !why.empty()) {
    Debug::LogWarning("cloud settings not used: " + why);
    if (onComplete) onComplete(nullptr);
    return;
  }
  SignedRequest signedRequest = Sign(operation, payload);
  if (!signedRequest.error.empty()) {
    Debug::LogError("cloud request not signed: " + signedRequest.error);
    if (onComplete) onComplete(nullptr);
    return;
  }
  // The logged texts contain the hash of the payload rather than the payload, and neither of the
  // two keys.
  Debug::Log("canonical request:\n" + signedRequest.canonicalRequest);
  Debug::Log("string to sign:\n" + signedRequest.stringToSign);
  // The body has to be the very string that Sign hashed; formatting it again in between would
  // invalidate the signature.
  auto www = HttpRequest::Post(settings.endpointUrl, payload, signedRequest.headers);
  www->Send();
  StartCoroutine(WaitForRequest(std::move(www), operation, std::move(onComplete)));
}

// The parameters are taken by value because the coroutine outlives the call that started it; its
// frame then owns the request and the callback while it waits.
engine::Routine DynamoDBHTTP::WaitForRequest(std::shared_ptr<HttpRequest> www, DBOperation,
                                             OperationResultDelegate onComplete) {
  co_await www;
  if (www) {
    Debug::Log("WWW Successful Response: " + www->text());
    for (auto& h : www->responseHeaders()) Debug::Log(h.name + ": " + h.value);
  }
  // The callback gets a plain pointer and should not keep it, since the coroutine gives up its
  // share of the request when it ends.
  if (onComplete) onComplete(www.get());
}

}  // namespace game::DDBHelper
