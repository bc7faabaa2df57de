// Putting the keyboard back: the one routine that both the program (on its
// normal ways out) and its key watcher process (when the program is gone)
// use, so both undo exactly the same things in the same order.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>

namespace qinglan::binding::x11 {

struct KeyboardRestore {
  static constexpr int kKeys = 256;
  std::array<bool, kKeys> held{};
  // 0 unchanged, 1 turn auto-repeat back off, 2 back on.
  std::array<std::uint8_t, kKeys> repeat{};
  std::array<bool, kKeys> remapped{};

  bool empty() const;
};

// Lifts the held keys (XTest), restores auto-repeat, then empties the
// remapped keycodes: the releases must still find the old mapping.
void restore_keyboard(Display* display, const KeyboardRestore& restore);

}  // namespace qinglan::binding::x11
