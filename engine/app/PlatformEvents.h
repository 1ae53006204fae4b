// Raw SDL events of the window, for engine modules that need more than Input gives (never for
// game code). Header-only and beside the window seam, so a module can subscribe without linking
// or including the platform module; the window passes every event it pumps to Dispatch first.
#pragma once
#include <functional>
#include <utility>
#include <vector>

union SDL_Event;

namespace engine {

class PlatformEvents {
 public:
  using Handler = std::function<void(const SDL_Event&)>;
  // Returns an id for Unsubscribe (never 0).
  static int Subscribe(Handler handler) {
    auto& r = Registry();
    r.entries.push_back({++r.nextId, std::move(handler)});
    return r.nextId;
  }
  static void Unsubscribe(int id) {
    for (auto& e : Registry().entries)
      if (e.id == id) e.handler = nullptr;
  }
  static void Dispatch(const SDL_Event& event) {
    auto& entries = Registry().entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (Handler h = entries[i].handler) h(event);
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  struct State {
    std::vector<Entry> entries;
    int nextId = 0;
  };
  static State& Registry() {
    static State s;
    return s;
  }
};

}  // namespace engine
