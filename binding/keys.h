// Synthetic key strokes into another program's window: the target gets the
// keyboard focus first, then each event goes into the system's input stream
// with a 50 ms pumping wait after it.
#pragma once

#include <functional>

#include "binding/window_system.h"

namespace qinglan::binding {

// Waits between key steps; precise_wait in the program, instant in tests.
using KeyPause = std::function<void(int ms)>;
KeyPause default_key_pause();

class KeyInjector {
 public:
  explicit KeyInjector(WindowSystem& windows, KeyPause pause = default_key_pause());

  // A key-down without a key-up: the key stays pressed.
  void send_key_down(WindowHandle window, int vk, bool extended = false);
  // count strokes (below 1 counts as 1), each a down and an up.
  void send_key_stroke(WindowHandle window, int vk, int count = 1, bool extended = false);

 private:
  // False when the target is not a window: the caller then sends nothing.
  bool focus_target_window(WindowHandle window);
  void send(int vk, bool down, bool extended);

  WindowSystem& windows_;
  KeyPause pause_;
};

}  // namespace qinglan::binding
