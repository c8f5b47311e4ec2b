#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Object;

/// A frame-loop coroutine. Write it as a function returning Routine that uses co_await on the
/// waits below; start it with Component::StartRoutine or Engine::StartRoutine. It runs at once
/// up to its first wait, then is resumed by the frame loop (after Update) when its wait is over.
///
/// Parameters are copied into the coroutine frame, so pass values, not references. A lambda
/// coroutine must not capture: its captures die with the lambda object.
class Routine {
 public:
  struct promise_type {
    std::function<bool()> ready;  // set by the awaited wait; null means "resume next tick"
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Identifies a started routine; use it to stop it or to wait for it. Zero means none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace Detail {
/// Base of every wait: stores the resume condition in the coroutine's promise.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
int64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();
double CurrentUnscaledTime();
bool IsRoutineRunning(RoutineHandle handle);
}  // namespace Detail

namespace Detail {
/// Resumes once `seconds` of the clock `Now` have passed, never in the frame it began.
template <double (*Now)()>
struct WaitOn : WaitBase {
  double seconds;
  explicit WaitOn(double s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const {
    const int64_t frame = CurrentFrame();
    const double due = Now() + seconds;
    h.promise().ready = [frame, due] { return CurrentFrame() > frame && Now() >= due - 1e-9; };
  }
};
}  // namespace Detail

/// Resumes once `seconds` of game time have passed, never in the frame it began.
struct WaitForSeconds : Detail::WaitOn<&Detail::CurrentGameTime> {
  using WaitOn::WaitOn;
};

/// As WaitForSeconds, on unscaled game time (Runtime::UnscaledTime): it runs on while the time
/// scale holds the game still, and a headless run stays exact.
struct WaitForUnscaledSeconds : Detail::WaitOn<&Detail::CurrentUnscaledTime> {
  using WaitOn::WaitOn;
};

/// As WaitForSeconds, on wall-clock time (unaffected by the time scale).
struct WaitForSecondsRealtime : Detail::WaitBase {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const {
    const int64_t frame = Detail::CurrentFrame();
    const double due = Detail::CurrentRealTime() + seconds;
    h.promise().ready = [frame, due] {
      return Detail::CurrentFrame() > frame && Detail::CurrentRealTime() >= due;
    };
  }
};

/// Resumes on the next frame.
struct NextFrame : Detail::WaitBase {
  void await_suspend(Routine::Handle h) const {
    const int64_t frame = Detail::CurrentFrame();
    h.promise().ready = [frame] { return Detail::CurrentFrame() > frame; };
  }
};

/// Resumes on the first later frame on which `condition` holds.
struct WaitUntil : Detail::WaitBase {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Routine::Handle h) const {
    const int64_t frame = Detail::CurrentFrame();
    h.promise().ready = [frame, c = condition] { return Detail::CurrentFrame() > frame && c(); };
  }
};

/// Resumes on the first later frame on which `condition` no longer holds.
struct WaitWhile : Detail::WaitBase {
  std::function<bool()> condition;
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Routine::Handle h) const {
    const int64_t frame = Detail::CurrentFrame();
    h.promise().ready = [frame, c = condition] { return Detail::CurrentFrame() > frame && !c(); };
  }
};

/// Resumes once another routine has finished (or was stopped).
struct WaitForRoutine : Detail::WaitBase {
  RoutineHandle other;
  explicit WaitForRoutine(RoutineHandle o) : other(o) {}
  void await_suspend(Routine::Handle h) const {
    const int64_t frame = Detail::CurrentFrame();
    h.promise().ready = [frame, o = other] {
      return Detail::CurrentFrame() > frame && !Detail::IsRoutineRunning(o);
    };
  }
};

/// Runs the started routines of one runtime.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  /// Starts `routine`, bound to `owner` when given: the routine stops when the owner is destroyed
  /// or, for a component, when its object becomes inactive.
  RoutineHandle Start(Routine routine, Object* owner = nullptr);
  void Stop(RoutineHandle handle);
  /// Stops every routine bound to `owner`.
  void StopAll(const Object* owner);
  void StopEverything();
  bool IsRunning(RoutineHandle handle) const;
  /// Resumes every routine whose wait is over. Routines started during the tick wait for the next.
  void Tick();
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t id;
    Routine::Handle handle;
    std::weak_ptr<Object> owner;
    bool owned;
    bool cancelled = false;
    bool running = false;
  };
  /// Resumes once; returns false when the routine is over (finished, failed or cancelled).
  bool Resume(Entry& entry);
  static bool OwnerAllows(const Entry& entry);

  std::vector<std::unique_ptr<Entry>> entries_;  // stable addresses: routines start routines
  uint64_t nextId_ = 1;
};

}  // namespace Engine
