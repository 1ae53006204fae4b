// HttpRequest on the recording transport: what is recorded, when answers arrive, malformed
// requests, cancellation rules of the transport contract.
#include <gtest/gtest.h>

#include <memory>

#include "engine/http/HttpRequest.h"
#include "engine/http/RecordingHttpTransport.h"

namespace engine {
namespace {

// Swaps the network for a recording transport, so that requests can be inspected and answered by
// hand. Sending records a request at once; an answer, whether queued, given by index or made by a
// responder, reaches the request at the next pump. The tests use that gap to cancel, destroy or
// reorder requests before completion. The fixture installs its transport through a scope object
// built from it, so the transport must be declared first.
class HttpSeamTest : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingHttpTransport> transport = std::make_shared<RecordingHttpTransport>();
  ScopedHttpTransport scope{transport};
};

TEST_F(HttpSeamTest, RecordsRequestsAndAnswersAtTheNextPump) {
  auto r = HttpRequest::Post("https://example.test/settings.json?t=0.25", std::string("\0", 1),
                             {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}});
  r->SetTimeout(3);
  // The answer is ready before the request is sent, yet the request must stay pending until a
  // pump.
  transport->QueueResponse(HttpResponse::Scripted(200, "{}", {{"Content-Type", "application/json"}}));
  r->Send();
  ASSERT_EQ(transport->requests().size(), 1u);
  const HttpRequestData& sent = transport->requests()[0].request;
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "https://example.test/settings.json?t=0.25");
  EXPECT_EQ(sent.body, std::string("\0", 1));
  EXPECT_EQ(sent.timeoutSeconds, 3);
  ASSERT_EQ(sent.headers.size(), 2u);
  EXPECT_EQ(sent.headers[1].name, "Pragma");
  EXPECT_FALSE(r->isDone());

  HttpRequest::PumpAll();
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->responseCode(), 200);
  // The status line is built from the scripted code 200; the test supplies no such header.
  EXPECT_EQ(r->GetResponseHeader("status"), "HTTP/1.1 200 OK");
  EXPECT_EQ(r->GetResponseHeader("content-type"), "application/json");
  EXPECT_EQ(r->text(), "{}");
  EXPECT_TRUE(transport->requests()[0].answered);
}

TEST_F(HttpSeamTest, UnansweredRequestsStayPendingUntilRespondedInAnyOrder) {
  auto a = HttpRequest::Get("http://example.test/a");
  auto b = HttpRequest::Get("http://example.test/b");
  a->Send();
  b->Send();
  HttpRequest::PumpAll();
  EXPECT_FALSE(a->isDone());
  // The index follows the order of sending, so 1 is the second request. It is answered first to
  // show that completion does not depend on that order.
  EXPECT_TRUE(transport->Respond(1, HttpResponse::Failed("Could not resolve host")));
  HttpRequest::PumpAll();
  EXPECT_FALSE(a->isDone());
  EXPECT_TRUE(b->isDone());
  EXPECT_EQ(b->error(), "Could not resolve host");
  EXPECT_EQ(b->responseCode(), 0);
  // A request takes one answer; a second is refused and leaves the first result in place.
  EXPECT_FALSE(transport->Respond(1, HttpResponse::Scripted(200)));

  // Set after sending, the responder still serves the request that has been waiting since then.
  transport->SetResponder(
      [](const HttpRequestData& d) -> std::optional<HttpResponse> { return HttpResponse::Scripted(404, d.url); });
  HttpRequest::PumpAll();
  EXPECT_EQ(a->responseCode(), 404);
  EXPECT_EQ(a->text(), "http://example.test/a");
}

TEST_F(HttpSeamTest, MalformedRequestsFailAtOnceWithoutATransfer) {
  struct Case {
    const char* method;
    const char* url;
    HttpHeader header;
    const char* error;
  };
  // Each row has a single fault and is otherwise well formed, so the expected message can come
  // from that fault alone. A line break in a header value, for instance, would begin a new header.
  const Case cases[] = {
      {"GET", "file:///etc/passwd", {"X", "1"}, "unsupported URL"},
      {"GET", "ftp://example.test/", {"X", "1"}, "unsupported URL"},
      {"GET", "http://example.test/a b", {"X", "1"}, "invalid URL"},
      {"GET", "http://example.test/", {"X", "1\r\nInjected: yes"}, "invalid header value"},
      {"GET", "http://example.test/", {"Bad Name", "1"}, "invalid header name"},
      {"GET", "http://example.test/", {"", "1"}, "invalid header name"},
      {"GET /x HTTP/1.0\r\n", "http://example.test/", {"X", "1"}, "invalid HTTP method"},
      {"", "http://example.test/", {"X", "1"}, "invalid HTTP method"},
  };
  for (const Case& c : cases) {
    HttpRequest r(c.method, c.url);
    r.AddHeader(c.header.name, c.header.value);
    // Send() returns true even here; the failure shows in isDone() and error(), with no pump
    // needed.
    EXPECT_TRUE(r.Send());
    EXPECT_TRUE(r.isDone()) << c.url;
    EXPECT_EQ(r.error(), c.error) << c.url;
  }
  EXPECT_TRUE(transport->requests().empty());
}

TEST_F(HttpSeamTest, CancelledOrDestroyedRequestsAreNeverCompleted) {
  auto kept = HttpRequest::Get("http://example.test/kept");
  auto cancelled = HttpRequest::Get("http://example.test/cancelled");
  auto destroyed = HttpRequest::Get("http://example.test/destroyed");
  kept->Send();
  cancelled->Send();
  destroyed->Send();
  cancelled->Cancel();
  destroyed.reset();
  // Sending order gives the indexes 0, 1 and 2, and just the first is still waiting.
  EXPECT_EQ(transport->pendingCount(), 1u);
  EXPECT_TRUE(transport->requests()[1].cancelled);
  EXPECT_TRUE(transport->requests()[2].cancelled);

  // This responder answers whatever is pending, so the cancelled request would get the text "late"
  // if it were still listed.
  transport->SetResponder([](const HttpRequestData&) { return HttpResponse::Scripted(200, "late"); });
  HttpRequest::PumpAll();
  EXPECT_EQ(kept->text(), "late");
  EXPECT_EQ(cancelled->error(), "cancelled");
  EXPECT_EQ(cancelled->text(), "");
}

TEST_F(HttpSeamTest, ACompletionThatCancelsAnotherFinishedTransferStopsIt) {
  int secondRuns = 0;
  HttpTransferId second = 0;
  // The id is captured by reference because the second transfer does not exist yet; it is filled
  // in before the pump runs this callback.
  transport->Start({}, [&](HttpResponse&&) { transport->Cancel(second); });
  second = transport->Start({}, [&](HttpResponse&&) { ++secondRuns; });
  transport->QueueResponse(HttpResponse::Scripted(200));
  // With two answers queued, both transfers are due in the same pump. The first callback then
  // cancels the second, whose own callback must not run.
  transport->QueueResponse(HttpResponse::Scripted(200));
  transport->Pump();
  EXPECT_EQ(secondRuns, 0);
  EXPECT_EQ(transport->pendingCount(), 0u);
}

TEST_F(HttpSeamTest, RequestsStayOnTheTransportTheyStartedOn) {
  auto first = HttpRequest::Get("http://example.test/1");
  first->Send();
  auto other = std::make_shared<RecordingHttpTransport>();
  {
    // Replaces the current transport until the block ends, after which the earlier one must be
    // current again.
    ScopedHttpTransport inner(other);
    auto second = HttpRequest::Get("http://example.test/2");
    second->Send();
    EXPECT_EQ(other->requests().size(), 1u);
  }
  // Still one: the request sent inside the block went to the inner transport, and the first stayed
  // here.
  EXPECT_EQ(transport->requests().size(), 1u);
  EXPECT_EQ(HttpTransport::Current(), transport);
}

TEST_F(HttpSeamTest, TimeoutDefaultsWhenNotPositive) {
  HttpRequest r("GET", "http://example.test/");
  EXPECT_EQ(r.timeoutSeconds(), 15);
  // NaN compares false with every number, so a check for "zero or less" would let it through; the
  // value has to be tested for being positive.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    r.SetTimeout(bad);
    EXPECT_EQ(r.timeoutSeconds(), 15);
  }
}

}  // namespace
}  // namespace engine
