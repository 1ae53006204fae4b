// Resumable timed routines on C++20 coroutines: a function returning Routine co_awaits waits
// (NextFrame, Seconds, RealSeconds, EndOfFrame, Until, anything with isDone(), another Routine).
#pragma once
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
  double seconds = 0;  // scaled game time: a time scale of 0 holds it
};
struct RealSeconds {
  double seconds = 0;  // unscaled time
};
struct Until {
  std::function<bool()> predicate;  // checked once a frame in the routines phase
};

class Routine;

// What a suspended routine waits for; a routine's yielded waits can be forwarded as values.
struct Wait {
  enum class Kind { NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Nested };
  Kind kind = Kind::NextFrame;
  double seconds = 0;
  std::function<bool()> until;
  std::shared_ptr<struct RoutineFrame> nested;
};

// Something whose completion a routine can wait for (an HTTP request, a started routine).
template <class T>
concept Pollable = requires(const T& t) {
  { t.isDone() } -> std::convertible_to<bool>;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h);
  explicit Routine(std::shared_ptr<RoutineFrame> frame) : frame_(std::move(frame)) {}

  bool valid() const { return frame_ != nullptr; }
  bool done() const;
  // Runs the routine up to its next wait; returns that wait, or nothing once it has ended.
  // Nested routines are not entered: their wait is returned for the caller to forward.
  std::optional<Wait> Step();

  const std::shared_ptr<RoutineFrame>& frame() const { return frame_; }

 private:
  std::shared_ptr<RoutineFrame> frame_;
};

struct RoutineFrame {
  Routine::Handle handle;
  explicit RoutineFrame(Routine::Handle h) : handle(h) {}
  RoutineFrame(const RoutineFrame&) = delete;
  RoutineFrame& operator=(const RoutineFrame&) = delete;
  ~RoutineFrame() {
    if (handle) handle.destroy();
  }
};

struct Routine::promise_type {
  std::optional<Wait> pending;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { std::terminate(); }

  struct Awaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept { h.promise().pending = std::move(wait); }
    void await_resume() const noexcept {}
  };

  Awaiter await_transform(NextFrame) { return {Wait{Wait::Kind::NextFrame}}; }
  Awaiter await_transform(EndOfFrame) { return {Wait{Wait::Kind::EndOfFrame}}; }
  Awaiter await_transform(Seconds s) { return {Wait{Wait::Kind::Seconds, s.seconds}}; }
  Awaiter await_transform(RealSeconds s) { return {Wait{Wait::Kind::RealSeconds, s.seconds}}; }
  Awaiter await_transform(Until u) { return {Wait{Wait::Kind::Until, 0, std::move(u.predicate)}}; }
  Awaiter await_transform(Wait w) { return {std::move(w)}; }
  Awaiter await_transform(Routine r) {
    Wait w{Wait::Kind::Nested};
    w.nested = r.frame();
    return {std::move(w)};
  }
  // The awaited object must outlive the wait (a request held by the routine, say).
  template <Pollable P>
  Awaiter await_transform(const P& p) {
    return {Wait{Wait::Kind::Until, 0, [&p] { return static_cast<bool>(p.isDone()); }}};
  }
  template <Pollable P>
  Awaiter await_transform(const std::shared_ptr<P>& p) {
    return {Wait{Wait::Kind::Until, 0, [p] { return static_cast<bool>(p->isDone()); }}};
  }
};

}  // namespace engine
