// Requests inside routines: the frame hook completes them before the routines phase, and
// stopping the routine that holds a request cancels its transfer.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/RecordingHttpTransport.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {
namespace {

class HttpRoutineTest : public ::testing::Test {
 protected:
  void TearDown() override { RoutineScheduler::StopAll(); }

  // The parts of a frame that matter here, in the frame loop's order.
  void Frame() {
    Time::frameCount += 1;
    FrameHooks::Run(FramePhase::PreUpdate);
    RoutineScheduler::RunRoutinesPhase();
  }

  std::shared_ptr<RecordingHttpTransport> transport = std::make_shared<RecordingHttpTransport>();
  ScopedHttpTransport scope{transport};
};

Routine Fetch(std::string url, int& code, int& resumedFrame) {
  auto request = HttpRequest::Post(std::move(url), std::string("\0", 1));
  request->Send();
  co_await request;
  code = request->responseCode();
  resumedFrame = Time::frameCount;
}

TEST_F(HttpRoutineTest, AwaitingRoutineResumesInTheFrameTheAnswerArrives) {
  int code = -1;
  int resumed = -1;
  RoutineScheduler::Start(Fetch("https://example.test/settings.json", code, resumed), 1);
  ASSERT_EQ(transport->requests().size(), 1u);
  Frame();
  Frame();
  EXPECT_EQ(code, -1);
  transport->Respond(0, HttpResponse::Scripted(200, "{}"));
  Frame();
  EXPECT_EQ(code, 200);
  EXPECT_EQ(resumed, Time::frameCount);
}

TEST_F(HttpRoutineTest, StoppingTheOwnerCancelsItsRequest) {
  int code = -1;
  int resumed = -1;
  RoutineScheduler::Start(Fetch("https://example.test/a", code, resumed), 7);
  Frame();
  RoutineScheduler::StopOwner(7);
  Frame();  // stopped routines are dropped by the scheduler
  ASSERT_EQ(transport->requests().size(), 1u);
  EXPECT_TRUE(transport->requests()[0].cancelled);
  transport->SetResponder([](const HttpRequestData&) { return HttpResponse::Scripted(200); });
  Frame();
  EXPECT_EQ(code, -1);
  EXPECT_FALSE(transport->requests()[0].answered);
}

}  // namespace
}  // namespace engine
