// Recording transport: requests in order, scripted answers delivered by Pump.
#include "engine/http/RecordingHttpTransport.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

// Stands in for the network: Start logs a request and adds a pending entry, and Pump later pairs
// pending entries with answers and runs their completions. An answer set by Respond comes first,
// then the queue, then the responder; an entry without one stays pending. The log only grows, so
// an id is the log position plus one, and pending entries refer to the log by index.
void RecordingHttpTransport::QueueResponse(HttpResponse response) { queued_.push_back(std::move(response)); }

void RecordingHttpTransport::SetResponder(Responder responder) { responder_ = std::move(responder); }

bool RecordingHttpTransport::Respond(std::size_t index, HttpResponse response) {
  for (auto& p : pending_) {
    if (p.index == index) {
      p.answer = std::move(response);
      return true;
    }
  }
  return false;
}

std::size_t RecordingHttpTransport::pendingCount() const { return pending_.size(); }

HttpTransferId RecordingHttpTransport::Start(HttpRequestData request, Completion onDone) {
  const HttpTransferId id = requests_.size() + 1;
  requests_.push_back({id, std::move(request), false, false});
  pending_.push_back({requests_.size() - 1, std::move(onDone), std::nullopt});
  return id;
}

void RecordingHttpTransport::Cancel(HttpTransferId id) {
  // Id 0 must be refused before the subtraction, which would wrap round.
  if (id == 0 || id > requests_.size()) return;
  const std::size_t index = id - 1;
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.index == index; });
  if (it == pending_.end()) return;
  pending_.erase(it);
  requests_[index].cancelled = true;
}

void RecordingHttpTransport::Pump() {
  // Decide the answers first; requests started by a completion wait for the next pump.
  std::vector<std::size_t> ready;
  for (auto& p : pending_) {
    if (!p.answer && !queued_.empty()) {
      p.answer = std::move(queued_.front());
      queued_.pop_front();
    }
    if (!p.answer && responder_) p.answer = responder_(requests_[p.index].request);
    if (p.answer) ready.push_back(p.index);
  }
  // Each entry is looked up again by index, since completions can add or remove pending entries
  // and so invalidate iterators.
  for (std::size_t index : ready) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.index == index; });
    if (it == pending_.end()) continue;  // cancelled by an earlier completion
    // Moved out and erased before the call, so a completion may start or cancel requests;
    // cancelling its own id then does nothing.
    Pending p = std::move(*it);
    pending_.erase(it);
    requests_[index].answered = true;
    if (p.onDone) p.onDone(std::move(*p.answer));
  }
}

void RecordingHttpTransport::Wait(double maxSeconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(std::clamp(maxSeconds, 0.0, 0.001)));
}

}  // namespace engine
