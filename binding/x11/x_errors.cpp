#include "binding/x11/x_errors.h"

#include <atomic>
#include <cstdio>

namespace qinglan::binding::x11 {
namespace {

std::atomic<int> quiet_depth{0};
std::atomic<int> quiet_errors{0};

int log_error(Display* display, XErrorEvent* error) {
  if (quiet_depth > 0) {
    ++quiet_errors;
    return 0;
  }
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
               error->minor_code, error->resourceid);
  return 0;
}

}  // namespace

void install_error_logger() {
  XSetErrorHandler(log_error);
}

QuietErrors::QuietErrors(Display* display) : display_(display) {
  XSync(display_, False);  // earlier requests' errors are not ours to hide
  ++quiet_depth;
  before_ = quiet_errors;
}

QuietErrors::~QuietErrors() {
  XSync(display_, False);
  --quiet_depth;
}

bool QuietErrors::any() {
  XSync(display_, False);
  return quiet_errors != before_;
}

}  // namespace qinglan::binding::x11
