// The messages from the program to its key watcher (key_watcher_main.cpp),
// the small process that puts the keyboard back when the program ends
// without doing it itself (SIGKILL, a crash, a lost connection). Each
// message is three bytes: what changed, the keycode, the new state. The
// watcher acts on what it was last told once the program's end of the
// socket closes.
#pragma once

#include <cstdint>

namespace qinglan::binding::x11::key_watcher {

// The file name of the watcher program, installed beside the program.
inline constexpr char kProgramName[] = "qinglan-key-watcher";

enum Kind : std::uint8_t {
  kHeld = 'h',      // state: 1 the key is down, 0 it is up
  kRepeat = 'r',    // state: the auto-repeat to put back (Restore below)
  kRemapped = 'm',  // state: 1 the keycode was given a keysym, 0 emptied again
};

enum Restore : std::uint8_t { kNothing = 0, kRepeatOff = 1, kRepeatOn = 2 };

inline constexpr int kMessageSize = 3;

// The one byte the watcher sends back, once it is connected to the display.
inline constexpr char kReady = '+';
// How long the program waits for it before going on without a watcher.
inline constexpr int kReadyTimeoutMs = 5000;

}  // namespace qinglan::binding::x11::key_watcher
