/*
 * Owns the one active render backend, creating the null backend on first use and swapping it
 * through Install.
 */
#include "engine/render/RenderBackend.h"

#include "engine/render/NullRenderBackend.h"

namespace engine {

namespace {
RenderBackend* g_current = nullptr;

struct Holder {
  std::unique_ptr<RenderBackend> backend = std::make_unique<NullRenderBackend>();
  Holder() { g_current = backend.get(); }
  ~Holder() {
    // The plain pointer is nulled before the backend dies, so a ForgetResource call during its
    // destruction or later in program exit does nothing.
    g_current = nullptr;
    backend.reset();
  }
};

Holder& TheHolder() {
  static Holder h;
  return h;
}
}  // namespace

RenderBackend& RenderBackend::Current() { return *TheHolder().backend; }

void RenderBackend::Install(std::unique_ptr<RenderBackend> backend) {
  Holder& h = TheHolder();
  // Same order here, for resources released while the old backend is destroyed.
  g_current = nullptr;
  h.backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
  g_current = h.backend.get();
}

void RenderBackend::ForgetResource(std::uint64_t id) {
  if (g_current) g_current->Forget(id);
}

}  // namespace engine
