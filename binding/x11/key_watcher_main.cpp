// The key watcher: started by the program the first time it holds a key or
// changes a keyboard setting, it learns every such change over the socket on
// descriptor 0. When the program's end closes - the program has ended, for
// whatever reason, SIGKILL included - it puts the keyboard back through its
// own X connection and exits. A program that has already put everything
// back has told it so, and then the watcher exits without a word.
//
// Usage (by the program only): qinglan-key-watcher DISPLAY
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "binding/x11/key_watcher_protocol.h"
#include "binding/x11/keyboard_restore.h"
#include "binding/x11/x_errors.h"

namespace {

using namespace qinglan::binding::x11;
namespace protocol = key_watcher;

constexpr int kChannel = 0;

// The server has gone, and with it every key held and every setting made
// on it: nothing is left to put back.
int on_connection_lost(Display*) {
  _exit(0);
}

void apply(KeyboardRestore& state, const unsigned char* message) {
  unsigned char key = message[1], value = message[2];
  switch (message[0]) {
    case protocol::kHeld:
      state.held[key] = value != 0;
      break;
    case protocol::kRepeat:
      state.repeat[key] = value <= protocol::kRepeatOn ? value : 0;
      break;
    case protocol::kRemapped:
      state.remapped[key] = value != 0;
      break;
    default:
      std::fprintf(stderr, "key watcher: unknown message %d\n", message[0]);
  }
}

// Reads what is there; false once the program's end has closed.
bool read_messages(KeyboardRestore& state) {
  static unsigned char buffer[protocol::kMessageSize * 64];
  static int kept = 0;  // the start of a message whose rest is still coming
  ssize_t got = read(kChannel, buffer + kept, sizeof buffer - static_cast<std::size_t>(kept));
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  int total = kept + static_cast<int>(got), at = 0;
  for (; at + protocol::kMessageSize <= total; at += protocol::kMessageSize)
    apply(state, buffer + at);
  kept = total - at;
  for (int i = 0; i < kept; ++i) buffer[i] = buffer[at + i];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || isatty(kChannel)) {
    std::fprintf(stderr, "%s is started by the program itself\n", argv[0]);
    return 2;
  }
  close_range(3, ~0U, 0);  // the program's descriptors are not this process's business
  // The terminal's signals and hang-up are meant for the program; this
  // process must outlive them to clean up after it.
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE}) signal(s, SIG_IGN);
  pid_t watcher = fork();
  if (watcher < 0) {
    std::perror("key watcher: fork");
    return 1;
  }
  if (watcher > 0) _exit(0);  // the program reaps this process at once
  setsid();

  Display* display = XOpenDisplay(argv[1]);
  if (!display) {
    std::fprintf(stderr, "key watcher: cannot open display \"%s\"\n", argv[1]);
    return 1;
  }
  install_error_logger();
  XSetIOErrorHandler(on_connection_lost);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor))
    std::fprintf(stderr, "key watcher: no XTest extension: held keys cannot be released\n");

  // The program goes on once this arrives: from then on nothing it changes
  // can be missed, even if it is killed at once.
  if (write(kChannel, &protocol::kReady, 1) != 1) return 1;

  KeyboardRestore state;
  pollfd watched[] = {{kChannel, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  for (;;) {
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("key watcher: poll");
      break;
    }
    // Nothing is asked for, so the server only writes here to report an
    // error, or closes the connection (the handler above ends the process).
    if (watched[1].revents) {
      XEvent ignored;
      while (XPending(display)) XNextEvent(display, &ignored);
    }
    if (watched[0].revents && !read_messages(state)) break;
  }
  if (!state.empty()) restore_keyboard(display, state);
  XCloseDisplay(display);
  return 0;
}
