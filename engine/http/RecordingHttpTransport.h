// A transport for tests: records every request it is given and answers with scripted responses
// at the next pump, never synchronously. Install it with ScopedHttpTransport.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/http/HttpTransport.h"

namespace engine {

struct RecordedHttpRequest {
  HttpTransferId id = 0;
  HttpRequestData request;
  bool cancelled = false;
  bool answered = false;
};

class RecordingHttpTransport final : public HttpTransport {
 public:
  // Consulted for a pending request when no queued response is left; nullopt keeps it pending.
  using Responder = std::function<std::optional<HttpResponse>(const HttpRequestData&)>;

  // Answers the oldest pending requests in turn.
  void QueueResponse(HttpResponse response);
  void SetResponder(Responder responder);
  // Answers request number `index` (in order of Start) at the next pump; false when it is not
  // pending (unknown, answered or cancelled).
  bool Respond(std::size_t index, HttpResponse response);

  const std::vector<RecordedHttpRequest>& requests() const { return requests_; }
  std::size_t pendingCount() const;

  HttpTransferId Start(HttpRequestData request, Completion onDone) override;
  void Cancel(HttpTransferId id) override;
  void Pump() override;
  std::size_t activeCount() const override { return pendingCount(); }
  void Wait(double maxSeconds) override;

 private:
  struct Pending {
    std::size_t index = 0;
    Completion onDone;
    std::optional<HttpResponse> answer;
  };

  std::vector<RecordedHttpRequest> requests_;
  std::vector<Pending> pending_;
  std::deque<HttpResponse> queued_;
  Responder responder_;
};

}  // namespace engine
