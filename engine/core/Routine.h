#pragma once
// Stepwise routines as C++20 coroutines. A routine belongs to a behaviour and
// ends with it (also when its object is deactivated). It may wait:
//   co_await WaitForSeconds{0.1};   // game time, so a time scale of 0 holds it
//   co_await NextFrame{};           // until the next frame tick
//   co_await WaitUntil{[&]{ return ready; }};  // checked once per frame
#include <functional>
#include <utility>
#include "engine/core/CoroutineSupport.h"

namespace engine {

struct RoutineWait {
  enum class Kind { None, Seconds, NextFrame, Until } kind = Kind::None;
  double seconds = 0;
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return bool(m_handle); }
  bool done() const { return !m_handle || m_handle.done(); }
  void resume() {
    if (m_handle && !m_handle.done()) m_handle.resume();
  }
  RoutineWait& wait() { return m_handle.promise().wait; }
  void reset() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }

 private:
  Handle m_handle;
};

namespace detail {
template <class Self>
struct WaitAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = static_cast<Self*>(this)->describe(); }
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds : detail::WaitAwaiter<WaitForSeconds> {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  RoutineWait describe() const { return {RoutineWait::Kind::Seconds, seconds, {}}; }
};
struct NextFrame : detail::WaitAwaiter<NextFrame> {
  RoutineWait describe() const { return {RoutineWait::Kind::NextFrame, 0, {}}; }
};
struct WaitUntil : detail::WaitAwaiter<WaitUntil> {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  RoutineWait describe() const { return {RoutineWait::Kind::Until, 0, condition}; }
};

}  // namespace engine
