// Engine-wide selection of the HTTP transport.
#include "engine/http/HttpTransport.h"

#include "engine/http/CurlTransport.h"

namespace engine {

namespace {
// Keeps one engine-wide transport override; an empty slot means the shared curl transport.
// Requests may still run on curl after an override is installed, so pumping and counting cover
// both, and compare the pointers so that curl is not handled twice when it is itself the selected
// one.
std::shared_ptr<HttpTransport>& Selected() {
  static std::shared_ptr<HttpTransport> selected;
  return selected;
}
}  // namespace

std::shared_ptr<HttpTransport> HttpTransport::Current() {
  if (auto& s = Selected()) return s;
  return CurlTransport::Shared();
}

void HttpTransport::Use(std::shared_ptr<HttpTransport> transport) { Selected() = std::move(transport); }

void HttpTransport::PumpAll() {
  // The copied pointer keeps the transport alive if a completion run by Pump selects another one.
  auto selected = Selected();
  if (selected) selected->Pump();
  auto curl = CurlTransport::SharedIfCreated();
  if (curl && curl != selected) curl->Pump();
}

std::size_t HttpTransport::ActiveCountAll() {
  auto selected = Selected();
  std::size_t n = selected ? selected->activeCount() : 0;
  auto curl = CurlTransport::SharedIfCreated();
  if (curl && curl != selected) n += curl->activeCount();
  return n;
}

void HttpTransport::WaitAny(double maxSeconds) {
  auto curl = CurlTransport::SharedIfCreated();
  if (curl && curl->activeCount() > 0) {
    curl->Wait(maxSeconds);
  } else if (auto selected = Selected()) {
    selected->Wait(maxSeconds);
  }
}

// Saves the slot itself rather than Current(), so an empty slot is restored as empty.
ScopedHttpTransport::ScopedHttpTransport(std::shared_ptr<HttpTransport> transport) : previous_(Selected()) {
  HttpTransport::Use(std::move(transport));
}

ScopedHttpTransport::~ScopedHttpTransport() { HttpTransport::Use(std::move(previous_)); }

}  // namespace engine
