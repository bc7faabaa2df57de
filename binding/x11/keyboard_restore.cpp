#include "binding/x11/keyboard_restore.h"

#include <X11/extensions/XTest.h>

#include <algorithm>

namespace qinglan::binding::x11 {

bool KeyboardRestore::empty() const {
  auto none = [](const auto& list) {
    return std::all_of(list.begin(), list.end(), [](auto v) { return !v; });
  };
  return none(held) && none(repeat) && none(remapped);
}

void restore_keyboard(Display* display, const KeyboardRestore& restore) {
  for (int k = 0; k < KeyboardRestore::kKeys; ++k) {
    KeyCode key = static_cast<KeyCode>(k);
    if (restore.held[k]) XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (restore.repeat[k] == 0) continue;
    XKeyboardControl control{};
    control.key = key;
    control.auto_repeat_mode = restore.repeat[k] == 2 ? AutoRepeatModeOn : AutoRepeatModeOff;
    XChangeKeyboardControl(display, KBKey | KBAutoRepeatMode, &control);
  }
  XSync(display, False);
  for (int k = 0; k < KeyboardRestore::kKeys; ++k) {
    if (!restore.remapped[k]) continue;
    KeySym none[] = {NoSymbol};
    XChangeKeyboardMapping(display, k, 1, none, 1);
  }
  XSync(display, False);
}

}  // namespace qinglan::binding::x11
