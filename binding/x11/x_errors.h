// X errors never end the program: they are logged to stderr (the panel shows
// nothing), or counted quietly where a failure is an expected answer.
#pragma once

#include <X11/Xlib.h>

namespace qinglan::binding::x11 {

// Installs the process-wide handler; safe to call more than once.
void install_error_logger();

// While alive, errors on the display are counted instead of logged: for
// probes such as "is this still a window".
class QuietErrors {
 public:
  explicit QuietErrors(Display* display);
  ~QuietErrors();
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
  // Syncs with the server first so that every error so far has arrived.
  bool any();

 private:
  Display* display_;
  int before_;
};

}  // namespace qinglan::binding::x11
