// Key events through XTest, so they reach the focused window like real keys.
#pragma once

#include <X11/Xlib.h>

#include <map>

namespace qinglan::binding::x11 {

class Keyboard {
 public:
  explicit Keyboard(Display* display);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  void send(int vk, bool down, bool extended);

 private:
  // The keycode that types the keysym on the current layout; a spare keycode
  // is remapped to it when the layout has none. 0 when neither works. A
  // remapped keycode keeps its keysym until the program ends, so a client
  // that reads its events late still sees the right key.
  KeyCode keycode_for(KeySym sym);
  KeyCode remap_spare_keycode(KeySym sym);
  void press(KeyCode key);
  void release(KeyCode key);
  // Releases a held key without the focused window seeing it, so that the
  // next press reaches it as a new press (the server drops a press of a key
  // that is already down).
  void lift_unseen(KeyCode key);

  Display* display_;
  std::map<KeySym, KeyCode> remapped_;
};

}  // namespace qinglan::binding::x11
