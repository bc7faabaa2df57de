#include "binding/x11/keyboard_changes.h"

#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace qinglan::binding::x11::keyboard_changes {
namespace {

constexpr int kKeys = 256;
enum Repeat : int { kUnchanged = 0, kWasOff = 1, kWasOn = 2 };

// Atomics: the signal watcher thread reads them while the UI thread writes.
std::array<std::atomic<bool>, kKeys> held{};
std::array<std::atomic<int>, kKeys> repeat{};
std::array<std::atomic<bool>, kKeys> remapped{};

char display_name[256] = "";
int signal_pipe[2] = {-1, -1};
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM};
struct sigaction previous_actions[2];

void set_repeat(Display* display, KeyCode key, bool on) {
  XKeyboardControl control{};
  control.key = key;
  control.auto_repeat_mode = on ? AutoRepeatModeOn : AutoRepeatModeOff;
  XChangeKeyboardControl(display, KBKey | KBAutoRepeatMode, &control);
}

void undo_on_fresh_connection() {
  bool anything = false;
  for (int k = 0; k < kKeys; ++k) anything = anything || held[k] || repeat[k] || remapped[k];
  if (!anything) return;
  if (Display* display = XOpenDisplay(display_name[0] ? display_name : nullptr)) {
    undo_all(display);
    XCloseDisplay(display);
  }
}

// Only write(2) here: everything else happens on the watcher thread.
void on_signal(int signal) {
  unsigned char code = static_cast<unsigned char>(signal);
  [[maybe_unused]] auto written = write(signal_pipe[1], &code, 1);
}

void watch_signals() {
  unsigned char code = 0;
  while (read(signal_pipe[0], &code, 1) != 1) {
  }
  undo_on_fresh_connection();
  for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i)
    if (kCaughtSignals[i] == code) sigaction(code, &previous_actions[i], nullptr);
  raise(code);
}

}  // namespace

void note_held(KeyCode key, bool on) {
  held[key] = on;
}
bool is_held(KeyCode key) {
  return held[key];
}

void note_repeat_changed(KeyCode key, bool wasOn) {
  repeat[key] = wasOn ? kWasOn : kWasOff;
}

std::optional<bool> take_repeat_change(KeyCode key) {
  int was = repeat[key].exchange(kUnchanged);
  if (was == kUnchanged) return std::nullopt;
  return was == kWasOn;
}

void note_remapped(KeyCode key, bool on) {
  remapped[key] = on;
}
bool is_remapped(KeyCode key) {
  return remapped[key];
}

void undo_all(Display* display) {
  for (int k = 0; k < kKeys; ++k) {
    KeyCode key = static_cast<KeyCode>(k);
    if (held[k].exchange(false)) XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (auto wasOn = take_repeat_change(key)) set_repeat(display, key, *wasOn);
  }
  XSync(display, False);  // the releases must use the old mapping
  for (int k = 0; k < kKeys; ++k) {
    if (!remapped[k].exchange(false)) continue;
    KeySym none[] = {NoSymbol};
    XChangeKeyboardMapping(display, k, 1, none, 1);
  }
  XSync(display, False);
}

void arm_exit_cleanup(const char* displayName) {
  static std::once_flag once;
  std::call_once(once, [displayName] {
    if (displayName) std::strncpy(display_name, displayName, sizeof display_name - 1);
    std::atexit(undo_on_fresh_connection);
    std::at_quick_exit(undo_on_fresh_connection);
    if (pipe(signal_pipe) != 0) return;
    std::thread(watch_signals).detach();
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i)
      sigaction(kCaughtSignals[i], &action, &previous_actions[i]);
  });
}

}  // namespace qinglan::binding::x11::keyboard_changes
