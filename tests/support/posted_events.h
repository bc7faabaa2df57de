// Events of the user-interface thread as a test makes them arrive: handed to
// whatever dispatches the thread's events (Qt's event loop on Linux, the
// thread's message queue on Windows), so that a test written once sees
// whether a wait dispatches them, and when.
#pragma once

#include <functional>

namespace qinglan::testing {

// While it lives, the thread that made it is a user-interface thread, as the
// program's is: on Windows it owns a (hidden) top-level window meanwhile.
class UserInterfaceThread {
 public:
  UserInterfaceThread();
  // On Windows it destroys the window; only Qt's has nothing to do.
  // NOLINTNEXTLINE(performance-trivially-destructible)
  ~UserInterfaceThread();
  UserInterfaceThread(const UserInterfaceThread&) = delete;
  UserInterfaceThread& operator=(const UserInterfaceThread&) = delete;

 private:
  [[maybe_unused]] void* window_ = nullptr;  // Windows: the window
};

// Runs `work` when this thread next dispatches its events, as a click would.
void post_event(std::function<void()> work);

// Runs `work` once `ms` have passed, when this thread dispatches its events.
void post_event_after(int ms, std::function<void()> work);

// Forgets what was posted and has not run yet.
void drop_posted_events();

// Dispatches this thread's events until `done` or five seconds have passed.
void dispatch_events_until(const std::function<bool()>& done);

// The processor time this process has used so far, in milliseconds.
double process_cpu_ms();

}  // namespace qinglan::testing
