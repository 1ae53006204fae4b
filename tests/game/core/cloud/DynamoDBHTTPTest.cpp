#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "NodePeer.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/RecordingHttpTransport.h"
#include "engine/core/Debug.h"
#include "engine/crypto/Hash.h"
#include "engine/testing/TestWorld.h"
#include "game/core/profile/DynamoDBHTTP.h"

using namespace game;
using namespace game::DDBHelper;

namespace {

std::chrono::system_clock::time_point At(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

// Without the node peers the test skips, unless the run requires them (CI).
#define SKIP_WITHOUT_PEER(error)                                                                        \
  do {                                                                                                  \
    if (const char* r = std::getenv("MF_REQUIRE_PEERS"); r && std::string(r) == "1") FAIL() << (error); \
    GTEST_SKIP() << (error);                                                                            \
  } while (0)

std::string Hex(const std::vector<std::uint8_t>& b) { return DynamoDBHTTP::ToHex(b, true); }

const std::string kExampleSecret = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
const std::string kPutBody = R"({"Item":{"userId":{"S":"AND:1000"}},"TableName":"Marrowfell"})";

class Cloud : public ::testing::Test {
 protected:
  engine::testing::TestWorld world{1};
  DynamoDBHTTP* client = engine::GameObject::Create("DDB")->AddComponent<DynamoDBHTTP>();

  void Configure(std::string url, std::string host) {
    client->settings.endpointUrl = std::move(url);
    client->settings.host = std::move(host);
    client->settings.region = "us-east-1";
    client->settings.service = "dynamodb";
    client->settings.accessKeyId = "AKIDEXAMPLE";
    client->settings.secretAccessKey = kExampleSecret;
    client->clock = [] { return At(2015, 8, 30, 12, 36, 0); };
  }
};

TEST_F(Cloud, SigningKeyMatchesThePublishedExample) {
  std::string error;
  auto key = DynamoDBHTTP::ComposeSigningKey(kExampleSecret, "us-east-1", "20120215", "iam", error);
  ASSERT_TRUE(key) << error;
  EXPECT_EQ(Hex(*key), "f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d");
}

TEST_F(Cloud, PutItemSignatureStepByStep) {
  Configure("https://dynamodb.us-east-1.amazonaws.com/", "dynamodb.us-east-1.amazonaws.com");
  SignedRequest r = client->Sign(DBOperation::PUT, kPutBody);
  ASSERT_TRUE(r.error.empty());
  EXPECT_EQ(r.amzDate, "20150830T123600Z");
  EXPECT_EQ(r.canonicalRequest,
            "POST\n/\n\ncontent-type:application/x-amz-json-1.0\nhost:dynamodb.us-east-1.amazonaws.com\n"
            "x-amz-date:20150830T123600Z\nx-amz-target:DynamoDB_20120810.PutItem\n\n"
            "content-type;host;x-amz-date;x-amz-target\n" +
                engine::crypto::Sha256Hex(std::string_view(kPutBody)));
  EXPECT_EQ(std::count(r.canonicalRequest.begin(), r.canonicalRequest.end(), '\n'), 9);
  EXPECT_EQ(r.stringToSign.substr(0, r.stringToSign.rfind('\n')),
            "AWS4-HMAC-SHA256\n20150830T123600Z\n20150830/us-east-1/dynamodb/aws4_request");
  // The same request signed by the aws4 package (see tests/node/aws4-sign.js).
  EXPECT_EQ(r.authorization,
            "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20150830/us-east-1/dynamodb/aws4_request, "
            "SignedHeaders=content-type;host;x-amz-date;x-amz-target, "
            "Signature=1550522c7835d7da75d5514d156780fc3e70f16dd516b5fa9864aef372cee325");
  std::vector<std::string> names;
  for (auto& h : r.headers) names.push_back(h.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Authorization", "host", "x-amz-date", "x-amz-target", "content-type",
                                             "Cache-Control", "Pragma", "Expires"}));
}

TEST_F(Cloud, SignerArgumentErrorsAreValues) {
  std::string error;
  EXPECT_FALSE(DynamoDBHTTP::HMACSignBinary({1}, {}, error));
  EXPECT_EQ(error, "Please specify a Secret Signing Key.");
  EXPECT_FALSE(DynamoDBHTTP::HMACSignBinary({}, {1}, error));
  EXPECT_EQ(error, "Please specify data to sign.");
}

TEST_F(Cloud, NothingIsSentWithoutCompleteSettings) {
  auto recorder = std::make_shared<engine::RecordingHttpTransport>();
  engine::ScopedHttpTransport scope(recorder);
  int calls = 0;
  const engine::HttpRequest* seen = reinterpret_cast<const engine::HttpRequest*>(1);
  client->settings = CloudSettings{};
  client->SendWWWRequest(DBOperation::PUT, kPutBody, [&](const engine::HttpRequest* r) {
    ++calls;
    seen = r;
  });
  world.Step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, nullptr);
  EXPECT_TRUE(recorder->requests().empty());
}

TEST_F(Cloud, ConfigFileIsReadOnlyWhenOnlyItsOwnerCanReadIt) {
  auto file = world.dataDir() / "cloud.json";
  std::ofstream(file) << R"({"endpointUrl": "http://127.0.0.1:9/", "region": "eu-west-1",
                            "accessKeyId": "AK", "secretAccessKey": "SK"})";
  ::chmod(file.c_str(), 0644);
  std::string problem;
  CloudSettings open = CloudSettings::LoadFrom(file, problem);
  EXPECT_FALSE(problem.empty());
  EXPECT_TRUE(open.secretAccessKey.empty() || ::getenv("MF_CLOUD_SECRET_ACCESS_KEY"));
  ::chmod(file.c_str(), 0600);
  problem.clear();
  CloudSettings own = CloudSettings::LoadFrom(file, problem);
  EXPECT_TRUE(problem.empty()) << problem;
  EXPECT_EQ(own.host, "127.0.0.1:9");
  EXPECT_EQ(own.region, "eu-west-1");
  EXPECT_EQ(own.service, "dynamodb");
  EXPECT_TRUE(own.complete());
}

// Each refused file leaves the settings empty and says why on one line, without the secrets.
TEST_F(Cloud, ConfigFilesThatAreRefused) {
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  const std::string padding(CloudSettings::kMaxFileBytes, ' ');
  const Case cases[] = {
      {"user information",
       R"({"endpointUrl": "http://ann:pw123@127.0.0.1:9/", "region": "r", "accessKeyId": "AK", "secretAccessKey": "SK"})",
       "user information"},
      {"user information in the host",
       R"({"endpointUrl": "http://127.0.0.1:9/", "host": "ann:pw123@h", "region": "r", "accessKeyId": "AK", "secretAccessKey": "SK"})",
       "user information"},
      {"newline in a header value",
       R"({"endpointUrl": "http://127.0.0.1:9/", "region": "r\nX-Injected: 1", "accessKeyId": "AK", "secretAccessKey": "SK"})",
       "control character"},
      {"too large",
       R"({"endpointUrl": "http://127.0.0.1:9/", "region": "r", "accessKeyId": "AK", "secretAccessKey": "SK"})" +
           padding,
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = world.dataDir() / "cloud.json";
    std::ofstream(file, std::ios::trunc) << c.text;
    ::chmod(file.c_str(), 0600);
    std::string problem;
    const CloudSettings s = CloudSettings::LoadFrom(file, problem);
    EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    EXPECT_EQ(problem.find("pw123"), std::string::npos);
    if (!::getenv("MF_CLOUD_ENDPOINT")) {
      EXPECT_FALSE(s.complete());
    }
  }
}

TEST_F(Cloud, APipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
  const auto fifo = world.dataDir() / "cloud.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string problem;
  CloudSettings::LoadFrom(fifo, problem);
  EXPECT_NE(problem.find("not a file"), std::string::npos) << problem;
}

TEST_F(Cloud, SettingsGivenInCodeWithUserInformationOrNewlinesSendNothingAndLogOneLine) {
  auto recorder = std::make_shared<engine::RecordingHttpTransport>();
  engine::ScopedHttpTransport scope(recorder);
  std::vector<std::string> log;
  engine::Debug::SetSink([&](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
  for (const char* host : {"ann:pw123@127.0.0.1:9", "127.0.0.1:9\r\nX-Injected: 1"}) {
    SCOPED_TRACE(host);
    Configure("http://127.0.0.1:9/", host);
    int calls = 0;
    client->SendWWWRequest(DBOperation::PUT, kPutBody, [&](const engine::HttpRequest* r) {
      ++calls;
      EXPECT_EQ(r, nullptr);
    });
    world.Step(2);
    EXPECT_EQ(calls, 1);
  }
  engine::Debug::SetSink({});
  EXPECT_TRUE(recorder->requests().empty());
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("X-Injected"), std::string::npos) << line;
    EXPECT_EQ(line.find("pw123"), std::string::npos) << line;
  }
}

TEST_F(Cloud, SameAuthorizationAsAnIndependentSigner) {
  Configure("http://127.0.0.1:1/", "127.0.0.1:1");
  const std::string body = R"({"Key":{"userId":{"S":"AND:a \"quoted\" name"}},"TableName":"Marrowfell"})";
  SignedRequest r = client->Sign(DBOperation::GET, body);
  std::string request =
      R"({"host":"127.0.0.1:1","region":"us-east-1","service":"dynamodb","amzDate":")" + r.amzDate + R"(","target":")" +
      r.target + R"(","body":)" +
      R"("{\"Key\":{\"userId\":{\"S\":\"AND:a \\\"quoted\\\" name\"}},\"TableName\":\"Marrowfell\"}")" +
      R"(,"accessKeyId":"AKIDEXAMPLE","secretAccessKey":")" + kExampleSecret + R"("})";
  std::string error;
  std::string theirs = NodePeer::Run("aws4-sign.js", {request}, error);
  if (!error.empty()) SKIP_WITHOUT_PEER(error);
  EXPECT_EQ(r.authorization, theirs);
}

TEST_F(Cloud, PutThenGetAgainstADynamoDBCompatibleServer) {
  NodePeer peer("cloud-peer.js", {"us-east-1", "AKIDEXAMPLE", kExampleSecret});
  if (!peer.error().empty()) SKIP_WITHOUT_PEER(peer.error());
  const std::string port = peer.firstLine().substr(peer.firstLine().find(':') + 1,
                                                   peer.firstLine().find('}') - peer.firstLine().find(':') - 1);
  Configure("http://127.0.0.1:" + port + "/", "127.0.0.1:" + port);
  client->clock = [] { return std::chrono::system_clock::now(); };

  auto send = [&](DBOperation op, const std::string& body) {
    int status = -1;
    std::string text;
    client->SendWWWRequest(op, body, [&](const engine::HttpRequest* r) {
      status = r ? r->responseCode() : 0;
      text = r ? r->text() : "";
    });
    for (int i = 0; i < 600 && status < 0; ++i) {
      engine::HttpRequest::WaitAllForTests(0.05);
      world.Step();
    }
    return std::make_pair(status, text);
  };
  auto [putStatus, putText] = send(DBOperation::PUT,
                                   R"({"Item":{"userId":{"S":"AND:42"},"coins":{"N":"5"}},"TableName":"Marrowfell"})");
  EXPECT_EQ(putStatus, 200) << putText;
  auto [getStatus, getText] = send(DBOperation::GET, R"({"Key":{"userId":{"S":"AND:42"}},"TableName":"Marrowfell"})");
  EXPECT_EQ(getStatus, 200) << getText;
  EXPECT_NE(getText.find(R"("coins":{"N":"5"})"), std::string::npos) << getText;

  // A wrong secret fails at the proxy's signature check.
  client->settings.secretAccessKey = "not-the-secret";
  auto [badStatus, badText] = send(DBOperation::GET, R"({"Key":{"userId":{"S":"AND:42"}},"TableName":"Marrowfell"})");
  EXPECT_EQ(badStatus, 403) << badText;
}

}  // namespace
