// A private X server for one test program: Xvfb on a free display number,
// optionally with openbox managing it. Tests skip when Xvfb is missing.
#pragma once

#include <sys/types.h>

#include <string>

namespace qinglan::testing {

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
