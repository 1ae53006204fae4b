// UiEvent: what a control calls when it is used: the calls scene data binds by name
// ([{"target": "Path/To/Object", "method": "OnClicked", "component": "Type"?, "arg": value?}],
// checked when the scene loads) and listeners code adds. A bound call without "arg" passes the
// event's own value (a toggle's bool, a slider's float, a field's text, a drop-down's index);
// without "component" every behaviour of the target that has the method receives it, and the
// method "SetActive" switches the target object itself (its argument a bool).
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Variant.h"

namespace engine {

struct PersistentCall {
  Ref<GameObject> target;
  std::string component;  // "" any behaviour with the method
  std::string method;
  bool hasArgument = false;
  Variant argument;
  // Returns how many operations were called.
  int Invoke(const Variant& eventValue) const;
};

namespace detail {
template <class T>
Variant ToVariant(const T&) {
  return {};
}
inline Variant ToVariant() { return {}; }
inline Variant ToVariant(bool v) { return v; }
inline Variant ToVariant(int v) { return v; }
inline Variant ToVariant(float v) { return v; }
inline Variant ToVariant(const std::string& v) { return v; }
}  // namespace detail

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  std::vector<PersistentCall> persistentCalls;

  // Returns an id for RemoveListener (never 0).
  int AddListener(Listener fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  int GetPersistentEventCount() const { return static_cast<int>(persistentCalls.size()); }
  int listenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }

  // Bound calls first, then listeners; a listener added or removed meanwhile takes effect next time.
  void Invoke(Args... args) {
    Variant value = detail::ToVariant(args...);
    const auto calls = persistentCalls;
    for (const PersistentCall& c : calls) c.Invoke(value);
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
      Listener fn = listeners_[i].fn;
      if (fn) fn(args...);
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return !e.fn; }),
                     listeners_.end());
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

namespace detail {
bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& calls, LoadContext& ctx, std::string& err);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls, SaveContext& ctx);
}  // namespace detail

template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
  static bool Read(const Json& j, UiEvent<Args...>& v, LoadContext& ctx, std::string& err) {
    return detail::ReadPersistentCalls(j, v.persistentCalls, ctx, err);
  }
  static Json Write(const UiEvent<Args...>& v, SaveContext& ctx) {
    return detail::WritePersistentCalls(v.persistentCalls, ctx);
  }
};

}  // namespace engine
