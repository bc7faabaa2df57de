#include "binding/x11/keyboard_changes.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "binding/x11/key_watcher_launch.h"
#include "binding/x11/key_watcher_protocol.h"
#include "binding/x11/keyboard_restore.h"

namespace qinglan::binding::x11::keyboard_changes {
namespace {

namespace protocol = key_watcher;

constexpr int kKeys = KeyboardRestore::kKeys;

// Atomics: the signal watcher thread reads them while the UI thread writes.
std::array<std::atomic<bool>, kKeys> held{};
std::array<std::atomic<int>, kKeys> repeat{};  // a protocol::Restore value
std::array<std::atomic<bool>, kKeys> remapped{};

char display_name[256] = "";

// The key watcher process, started with the first change. A forked copy of
// this process has no watcher of its own until it makes a change.
struct Watcher {
  std::mutex mutex;
  int socket = -1;
  pid_t owner = 0;
  bool cannotStart = false;  // said once on stderr; not tried at every key again
} watcher;

KeyboardRestore snapshot() {
  KeyboardRestore now;
  for (int k = 0; k < kKeys; ++k) {
    now.held[k] = held[k];
    now.repeat[k] = static_cast<std::uint8_t>(repeat[k].load());
    now.remapped[k] = remapped[k];
  }
  return now;
}

bool send_message(protocol::Kind kind, int key, int state) {
  const unsigned char message[protocol::kMessageSize] = {kind, static_cast<unsigned char>(key),
                                                         static_cast<unsigned char>(state)};
  // MSG_NOSIGNAL: a watcher that has gone (its X server died) must not
  // bring SIGPIPE to the program.
  ssize_t sent = -1;
  do {
    sent = send(watcher.socket, message, sizeof message, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(sizeof message);
}

int noted(protocol::Kind kind, int key) {
  switch (kind) {
    case protocol::kHeld:
      return held[key];
    case protocol::kRepeat:
      return repeat[key];
    case protocol::kRemapped:
      return remapped[key];
  }
  return 0;
}

// Called after every change to the notes, with the lock taken after it: the
// last message about a key, read from the notes under the lock, is always
// their latest state, whichever thread changed them. Starting the watcher
// sends it everything there is to undo, this change included.
void tell_watcher(protocol::Kind kind, int key) {
  std::lock_guard lock(watcher.mutex);
  if (watcher.socket >= 0 && watcher.owner != getpid()) {
    close(watcher.socket);  // the parent's watcher, inherited through fork
    watcher.socket = -1;
  }
  if (watcher.socket < 0) {
    KeyboardRestore now = snapshot();
    if (now.empty() || watcher.cannotStart) return;  // no watcher needed yet, or none to have
    watcher.socket = key_watcher::launch(display_name);
    if (watcher.socket < 0) {
      watcher.cannotStart = true;
      return;
    }
    watcher.owner = getpid();
    bool sent = true;
    for (int k = 0; k < kKeys && sent; ++k) {
      if (now.held[k]) sent = send_message(protocol::kHeld, k, 1);
      if (now.repeat[k] && sent) sent = send_message(protocol::kRepeat, k, now.repeat[k]);
      if (now.remapped[k] && sent) sent = send_message(protocol::kRemapped, k, 1);
    }
    if (sent) return;
  } else if (send_message(kind, key, noted(kind, key))) {
    return;
  }
  // Started again by the next change, with everything to undo by then.
  std::fprintf(stderr, "key watcher: lost (%s)\n", std::strerror(errno));
  close(watcher.socket);
  watcher.socket = -1;
}

void undo_on_fresh_connection() {
  if (snapshot().empty()) return;
  if (Display* display = XOpenDisplay(display_name[0] ? display_name : nullptr)) {
    undo_all(display);
    XCloseDisplay(display);
  } else {
    std::fprintf(stderr, "keyboard: cannot open display \"%s\" to release held keys\n",
                 display_name);
  }
}

// The signals whose default action ends the program quietly enough to undo
// the changes first. Other endings are the key watcher's.
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous_actions[std::size(kCaughtSignals)];
std::atomic<bool> caught[std::size(kCaughtSignals)];
int signal_pipe[2] = {-1, -1};

// Only write(2) here: everything else happens on the signal thread. The
// write end does not block, so a burst of signals cannot stall the handler.
void on_signal(int signal) {
  int saved = errno;
  unsigned char code = static_cast<unsigned char>(signal);
  [[maybe_unused]] auto written = write(signal_pipe[1], &code, 1);
  errno = saved;
}

// Runs for as long as the program: each signal undoes the changes, then
// goes on as if it had not been caught. With the default action that ends
// the program; a handler someone installed before is handed that signal
// from then on.
void watch_signals() {
  sigset_t mine;
  sigemptyset(&mine);
  for (int s : kCaughtSignals) sigaddset(&mine, s);
  pthread_sigmask(SIG_UNBLOCK, &mine, nullptr);  // raise() below must reach this thread
  for (;;) {
    unsigned char code = 0;
    ssize_t got = read(signal_pipe[0], &code, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) return;
    undo_on_fresh_connection();
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
      if (kCaughtSignals[i] != code || !caught[i]) continue;
      caught[i] = false;
      sigaction(code, &previous_actions[i], nullptr);
      raise(code);
    }
  }
}

}  // namespace

void note_held(KeyCode key, bool on) {
  if (held[key].exchange(on) != on) tell_watcher(protocol::kHeld, key);
}
bool is_held(KeyCode key) {
  return held[key];
}

void note_repeat_changed(KeyCode key, bool wasOn) {
  int restore = wasOn ? protocol::kRepeatOn : protocol::kRepeatOff;
  if (repeat[key].exchange(restore) != restore) tell_watcher(protocol::kRepeat, key);
}

std::optional<bool> take_repeat_change(KeyCode key) {
  int was = repeat[key].exchange(protocol::kNothing);
  if (was == protocol::kNothing) return std::nullopt;
  tell_watcher(protocol::kRepeat, key);
  return was == protocol::kRepeatOn;
}

void note_remapped(KeyCode key, bool on) {
  if (remapped[key].exchange(on) != on) tell_watcher(protocol::kRemapped, key);
}
bool is_remapped(KeyCode key) {
  return remapped[key];
}

void undo_all(Display* display) {
  KeyboardRestore undo;
  for (int k = 0; k < kKeys; ++k) {
    undo.held[k] = held[k].exchange(false);
    undo.repeat[k] = static_cast<std::uint8_t>(repeat[k].exchange(protocol::kNothing));
    undo.remapped[k] = remapped[k].exchange(false);
  }
  if (undo.empty()) return;
  restore_keyboard(display, undo);
  // Done here: the watcher must not do it again once the program has gone.
  for (int k = 0; k < kKeys; ++k) {
    if (undo.held[k]) tell_watcher(protocol::kHeld, k);
    if (undo.repeat[k]) tell_watcher(protocol::kRepeat, k);
    if (undo.remapped[k]) tell_watcher(protocol::kRemapped, k);
  }
}

void arm_exit_cleanup(const char* displayName) {
  static std::once_flag once;
  std::call_once(once, [displayName] {
    if (displayName) std::strncpy(display_name, displayName, sizeof display_name - 1);
    std::atexit(undo_on_fresh_connection);
    std::at_quick_exit(undo_on_fresh_connection);
    if (pipe2(signal_pipe, O_CLOEXEC) != 0) return;
    fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
      sigaction(kCaughtSignals[i], nullptr, &previous_actions[i]);
      // nohup, or a job started with & from a script: the user's choice.
      if (previous_actions[i].sa_handler == SIG_IGN) continue;
      caught[i] = true;
      sigaction(kCaughtSignals[i], &action, nullptr);
    }
    std::thread(watch_signals).detach();
  });
}

}  // namespace qinglan::binding::x11::keyboard_changes
