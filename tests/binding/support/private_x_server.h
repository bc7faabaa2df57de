// A private X server for one test program: Xvfb on a free display number,
// optionally with openbox managing it. Tests skip when Xvfb is missing.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

namespace qinglan::testing {

// Destroys a top-level window and waits, up to about three seconds, until a
// window manager has let go of it (its frame is gone). A manager that lets go
// of a window moves it back by its id, and a connection opened after this
// one closes gets the same ids: without the wait, that connection's first
// window is moved to where this one began. False if the wait ran out.
bool destroy_top_level(Display* display, Window window);

class PrivateXServer {
 public:
  enum class Manager { Bare, Openbox };  // Bare: no window manager
  explicit PrivateXServer(Manager manager);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // Empty when the server could not be started.
  const std::string& display() const { return display_; }

 private:
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string display_;
};

}  // namespace qinglan::testing
