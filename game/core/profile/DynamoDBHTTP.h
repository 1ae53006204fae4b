// The cloud key-value database client: signs put-item and get-item requests with AWS Signature
// Version 4 and sends them; the outcome goes to a callback with the finished request.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/http/HttpRequest.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/profile/CloudSettings.h"

namespace game::DDBHelper {

enum class DBOperation { GET = 0, PUT = 1 };

// Gets the finished request (null when nothing could be sent); the callback judges the status.
using OperationResultDelegate = std::function<void(const engine::HttpRequest*)>;

// Every step of one signature, kept for the log and for tests.
struct SignedRequest {
  std::string amzDate;
  std::string dateStamp;
  std::string target;
  std::string canonicalRequest;
  std::string stringToSign;
  std::string authorization;
  std::vector<engine::HttpHeader> headers;
  std::string error;  // the signer's argument error; nothing is sent then
};

class DynamoDBHTTP : public engine::Behaviour {
 public:
  static constexpr const char* ISO8601BasicDateTimeFormat = "yyyyMMddTHHmmssZ";
  static constexpr const char* ISO8601BasicDateFormat = "yyyyMMdd";
  static constexpr const char* Scheme = "AWS4";
  static constexpr const char* Algorithm = "HMAC-SHA256";
  static constexpr const char* Terminator = "aws4_request";
  static constexpr const char* SignedHeaders = "content-type;host;x-amz-date;x-amz-target";

  static engine::Ref<DynamoDBHTTP> _instance;
  static DynamoDBHTTP* Instance() { return _instance.get(); }

  // Deployment settings; loaded from the environment or the config file at creation.
  CloudSettings settings;
  // The time a request is signed with (tests inject one).
  std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };

  void Awake() override;
  void OnDestroy() override;

  void SendWWWRequest(DBOperation operation, const std::string& payload, OperationResultDelegate onComplete);
  engine::Routine WaitForRequest(std::shared_ptr<engine::HttpRequest> www, DBOperation operation,
                                 OperationResultDelegate onComplete);

  SignedRequest Sign(DBOperation operation, const std::string& payload) const;

  // "yyyyMMddTHHmmssZ" or "yyyyMMdd" of a UTC time.
  static std::string FormatDateTime(std::chrono::system_clock::time_point t, const std::string& formatString);
  static std::string ToHex(const std::vector<std::uint8_t>& data, bool lowercase);
  // kSigning = HMAC(HMAC(HMAC(HMAC("AWS4" + secret, date), region), service), "aws4_request").
  static std::optional<std::vector<std::uint8_t>> ComposeSigningKey(const std::string& awsSecretAccessKey,
                                                                    const std::string& region, const std::string& date,
                                                                    const std::string& service, std::string& error);
  // HMAC-SHA256; an empty key or data is an argument error (message in `error`), not a result.
  static std::optional<std::vector<std::uint8_t>> HMACSignBinary(const std::vector<std::uint8_t>& data,
                                                                 const std::vector<std::uint8_t>& key,
                                                                 std::string& error);
  static std::string FormatBytes(const std::vector<std::uint8_t>& bytes);

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game::DDBHelper
