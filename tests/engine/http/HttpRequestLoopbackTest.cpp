// HttpRequest over curl against servers on 127.0.0.1: status line, headers, bodies, methods,
// HTTP errors, time-out, refused connection and cancellation.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LoopbackServers.h"
#include "engine/http/CurlTransport.h"
#include "engine/http/HttpRequest.h"
#include "engine/routine/Routine.h"

namespace engine {
namespace {

// Drives real HTTP transfers from the test thread to servers running on threads of the same
// process. A request is sent, then pumping moves the transfer on and delivers its completion, so
// results may be read only after a pump has made the request done. Gates let a test hold a
// server's answer back and know how far the server has got. Most tests share a fixture with fixed
// routes, while the raw tests use a one-shot server to see and send exact bytes.
static_assert(Pollable<HttpRequest>, "routines co_await requests through isDone()");

using testing::ClosedLoopbackPort;
using testing::Gate;
using testing::LoopbackServer;
using testing::RawOneShotServer;

// GoogleTest builds a new fixture for each test, so the server, its routes and the gates are never
// shared between tests.
class HttpLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // curl reads these variables and could otherwise send loopback requests through a proxy.
    for (const char* v : {"http_proxy", "https_proxy", "all_proxy", "ALL_PROXY", "HTTPS_PROXY"}) unsetenv(v);
    // Drops any transport set earlier; the cancellation test counts on requests then going through
    // the shared curl transport.
    HttpTransport::Use(nullptr);
    server.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Reply", "yes");
      res.set_content("hello world", "text/plain");
    });
    server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/octet-stream");
    });
    for (const char* path : {"/method"}) {
      // The answer travels in headers, so a single handler can report on methods with and without
      // a body.
      auto reply = [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Method", req.method);
        res.set_header("X-Body-Length", std::to_string(req.body.size()));
      };
      server.server.Put(path, reply);
      server.server.Delete(path, reply);
      server.server.Patch(path, reply);
      server.server.Options(path, reply);
      server.server.Get(path, reply);
    }
    server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    // The handler waits on a server thread, so the test thread stays free to pump, cancel or time
    // out.
    server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.release.Wait();
      res.set_content("late", "text/plain");
    });
    server.server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      // Opened before the wait, so a test can tell that the request has arrived while the answer
      // is still held back.
      held.Open();
      server.release.Wait();
      res.set_content("held", "text/plain");
    });
    // The server logs a request once its response is written out.
    server.server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      // Other paths are left out, so this gate speaks for the held answer alone.
      if (req.path == "/held") answered.Open();
    });
    // Started last, so no request can meet a half-filled route table.
    server.Start();
  }

  // Pumps until `ready` holds; the limit only keeps a broken transfer from hanging the test.
  template <class Pred>
  static bool PumpUntil(Pred ready) {
    // The condition is tested before each round, so one that already holds causes no pump at all.
    for (int i = 0; i < 200 && !ready(); ++i) {
      HttpRequest::PumpAll();
      HttpTransport::WaitAny(0.05);
    }
    // Asked once more, so a condition met in the last round still counts.
    return ready();
  }

  // Returns the same request so that calls can be chained. The checks are EXPECT and not ASSERT
  // because a fatal GoogleTest assertion needs a function returning void.
  std::shared_ptr<HttpRequest> SendAndWait(std::shared_ptr<HttpRequest> r) {
    r->Send();
    EXPECT_TRUE(HttpRequest::WaitAllForTests(10));
    EXPECT_TRUE(r->isDone());
    return r;
  }

  Gate held;      // the /held handler has the request
  Gate answered;  // its response is on the wire
  // Declared last and so destroyed first, while the gates used by its handlers still exist.
  LoopbackServer server;
};

TEST_F(HttpLoopbackTest, GetReportsStatusLineHeadersAndBody) {
  auto r = SendAndWait(HttpRequest::Get(server.Url("/hello")));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 200);
  ASSERT_FALSE(r->responseHeaders().empty());
  // The status line is stored as the first header, under the name STATUS, and is looked up like
  // the others.
  EXPECT_EQ(r->responseHeaders().front().name, "STATUS");
  EXPECT_EQ(r->GetResponseHeader("STATUS"), "HTTP/1.1 200 OK");
  // Names match without regard to case: the server set "X-Reply".
  EXPECT_EQ(r->GetResponseHeader("x-reply"), "yes");
  EXPECT_EQ(r->GetResponseHeader("CONTENT-TYPE"), "text/plain");
  // An absent header gives no value, which differs from a header with an empty value.
  EXPECT_EQ(r->GetResponseHeader("X-Absent"), std::nullopt);
  EXPECT_EQ(r->text(), "hello world");
  EXPECT_EQ(r->bytes().size(), 11u);
}

TEST_F(HttpLoopbackTest, PostEchoesBinaryBody) {
  // The explicit length 7 keeps the zero byte and what follows it; without it the string would end
  // after "a".
  std::string body("a\0b\xff\r\nc", 7);
  body += std::string(100000, 'x');  // large enough that curl would ask "Expect: 100-continue"
  auto r = SendAndWait(HttpRequest::Post(server.Url("/echo"), body, {{"Content-Type", "application/octet-stream"}}));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), body);
}

TEST_F(HttpLoopbackTest, MethodsReachTheServer) {
  struct Case {
    const char* method;
    std::string body;
  };
  for (const Case& c :
       {Case{"PUT", "put body"}, Case{"DELETE", ""}, Case{"PATCH", "p"}, Case{"OPTIONS", ""}, Case{"GET", ""}}) {
    auto r = HttpRequest::Create(c.method, server.Url("/method"));
    // The body is set even when empty, so the server must report length 0 for it, and 8 for "put
    // body".
    r->SetBody(c.body);
    SendAndWait(r);
    EXPECT_EQ(r->responseCode(), 200) << c.method;
    EXPECT_EQ(r->GetResponseHeader("X-Method"), c.method);
    EXPECT_EQ(r->GetResponseHeader("X-Body-Length"), std::to_string(c.body.size())) << c.method;
  }
}

TEST_F(HttpLoopbackTest, HeadHasNoBody) {
  // The reply may announce the length a GET would have, but no body follows, so the transfer must
  // not wait for one.
  auto r = SendAndWait(HttpRequest::Create("HEAD", server.Url("/hello")));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "");
}

TEST_F(HttpLoopbackTest, HttpErrorsAreResponsesNotTransferErrors) {
  struct Case {
    const char* path;
    int code;
    const char* status;
    const char* body;
  };
  for (const Case& c : {Case{"/missing", 404, "HTTP/1.1 404 Not Found", "no such page"},
                        Case{"/broken", 500, "HTTP/1.1 500 Internal Server Error", "boom"}}) {
    auto r = SendAndWait(HttpRequest::Get(server.Url(c.path)));
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_EQ(r->GetResponseHeader("STATUS"), c.status);
    EXPECT_EQ(r->text(), c.body);
    // The transfer itself worked, so the error stays empty; callers must look at the response code
    // to notice a 404 or 500.
    EXPECT_EQ(r->error(), "");
  }
}

TEST_F(HttpLoopbackTest, TimeOutEndsTheRequestWithAnError) {
  auto r = HttpRequest::Get(server.Url("/slow"));
  r->SetTimeout(0.3);
  SendAndWait(r);  // the server holds the answer until teardown: only the time-out ends it
  EXPECT_NE(r->error(), "");
  // Leaving out the first letter matches both "Timed out" and "timed out".
  EXPECT_NE(r->error().find("imed out"), std::string::npos) << r->error();
  // Code 0 means that no response was received.
  EXPECT_EQ(r->responseCode(), 0);
}

TEST_F(HttpLoopbackTest, RefusedConnectionReportsAnError) {
  // The helper's port was bound and closed again without listening, so the connection is refused
  // at once and needs no time-out.
  auto r = SendAndWait(HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x"));
  EXPECT_NE(r->error(), "");
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_TRUE(r->responseHeaders().empty());
}

TEST_F(HttpLoopbackTest, CancelAndDestroyAbandonTheTransfer) {
  auto cancelled = HttpRequest::Get(server.Url("/slow"));
  cancelled->Send();
  auto destroyed = HttpRequest::Get(server.Url("/slow"));
  destroyed->Send();
  // One pump gets both transfers going without finishing them, as the server holds their answers.
  HttpRequest::PumpAll();
  EXPECT_EQ(CurlTransport::Shared()->activeCount(), 2u);

  cancelled->Cancel();
  EXPECT_TRUE(cancelled->isDone());
  EXPECT_EQ(cancelled->error(), "cancelled");
  // This was the last reference, so the transfer ends with the request; the transport must not
  // keep it alive.
  destroyed.reset();
  EXPECT_EQ(CurlTransport::Shared()->activeCount(), 0u);
  // The server may answer now, but a late answer must not overwrite the cancelled state checked
  // below.
  server.release.Open();
  EXPECT_TRUE(HttpRequest::WaitAllForTests(1));
  EXPECT_EQ(cancelled->error(), "cancelled");
  EXPECT_EQ(cancelled->responseCode(), 0);
}

TEST_F(HttpLoopbackTest, NotDoneUntilPumpedEvenWithTheAnswerWaiting) {
  auto r = HttpRequest::Get(server.Url("/held"));
  EXPECT_FALSE(r->isDone());
  r->Send();
  EXPECT_FALSE(r->isDone());
  // The test thread drives curl itself, so it has to pump here; just waiting on the gate would
  // leave the request unsent.
  ASSERT_TRUE(PumpUntil([&] { return held.isOpen(); }));
  EXPECT_FALSE(r->isDone());
  server.release.Open();
  // No pump happens between the release and this wait, so the answer is ready while the request is
  // still unaware of it.
  ASSERT_TRUE(answered.Wait());
  EXPECT_FALSE(r->isDone()) << "completions happen only inside PumpAll";
  EXPECT_TRUE(HttpRequest::WaitAllForTests(10));
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->text(), "held");
  EXPECT_FALSE(r->Send());  // a request is sent once
}

// curl sends a custom Host where HTTP puts it, first; the other headers keep their order.
TEST(HttpRawTest, SendsHttp11HeadersInOrderWithCustomHost) {
  // The reply is given byte for byte, and its length of 2 matches the body "ok".
  RawOneShotServer raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  auto r = HttpRequest::Post(raw.Url("/db?t=0.5"), std::string("\0", 1),
                             {{"X-Zulu", "1"},
                              {"host", "dynamodb.example.test"},
                              {"X-Alpha", "2"},
                              {"x-amz-date", "20240101T000000Z"},
                              {"X-Empty", ""}});
  r->Send();
  ASSERT_TRUE(HttpRequest::WaitAllForTests(10));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->text(), "ok");

  // Waits for the server thread to end, so the recorded text is complete.
  const std::string got = raw.Received();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(got.rfind("POST /db?t=0.5 HTTP/1.1\r\n", 0), 0u) << got;
  // The line breaks on both sides make the match a whole header line, not part of another.
  const auto zulu = got.find("\r\nX-Zulu: 1\r\n");
  const auto host = got.find("\r\nHost: dynamodb.example.test\r\n");
  const auto alpha = got.find("\r\nX-Alpha: 2\r\n");
  const auto date = got.find("\r\nx-amz-date: 20240101T000000Z\r\n");
  // The positions must be real before they are compared, since npos is larger than any of them.
  ASSERT_NE(zulu, std::string::npos) << got;
  ASSERT_NE(host, std::string::npos) << got;
  ASSERT_NE(alpha, std::string::npos) << got;
  ASSERT_NE(date, std::string::npos) << got;
  EXPECT_LT(host, zulu);
  EXPECT_LT(zulu, alpha);
  EXPECT_LT(alpha, date);
  // curl needs a special form to send a header without a value; a plain "Name:" would remove it.
  EXPECT_NE(got.find("\r\nX-Empty:"), std::string::npos) << got;
  EXPECT_EQ(got.find("127.0.0.1"), std::string::npos) << "the URL's host must not be sent: " << got;
  EXPECT_EQ(got.find("Expect:"), std::string::npos);
  // The last five bytes are the blank line and the body, a single zero byte.
  EXPECT_EQ(got.substr(got.size() - 5), std::string("\r\n\r\n\0", 5));
}

TEST(HttpRawTest, KeepsResponseHeaderOrderAndRestartsAfterInterimStatus) {
  // Two header blocks arrive on one connection. The second status line must clear what the first
  // block stored, so X-Interim is absent from the list below.
  RawOneShotServer raw(
      "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
      "HTTP/1.1 201 Created\r\nZeta: z\r\nalpha:  a  \r\nSet-Cookie: one\r\nSet-Cookie: two\r\n"
      "Content-Length: 0\r\n\r\n");
  auto r = HttpRequest::Get(raw.Url("/"));
  r->Send();
  ASSERT_TRUE(HttpRequest::WaitAllForTests(10));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 201);
  std::vector<std::string> names;
  for (const auto& h : r->responseHeaders()) names.push_back(h.name + "=" + h.value);
  // Order and spelling are kept, the spaces around "a" are trimmed, and both cookies stay as
  // separate entries.
  EXPECT_EQ(names, (std::vector<std::string>{"STATUS=HTTP/1.1 201 Created", "Zeta=z", "alpha=a", "Set-Cookie=one",
                                             "Set-Cookie=two", "Content-Length=0"}));
  EXPECT_EQ(r->GetResponseHeader("ALPHA"), "a");
  // With repeated names the lookup returns the first one.
  EXPECT_EQ(r->GetResponseHeader("set-cookie"), "one");
}

}  // namespace
}  // namespace engine
