#include "binding/x11/keyboard.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <memory>

#include "binding/x11/keyboard_changes.h"
#include "binding/x11/virtual_keys.h"

namespace qinglan::binding::x11 {
namespace {

namespace changes = keyboard_changes;

struct KeyboardMapping {
  int first = 0;
  int count = 0;
  int perKey = 0;
  std::unique_ptr<KeySym, int (*)(void*)> syms{nullptr, XFree};

  explicit KeyboardMapping(Display* display) {
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    count = last - first + 1;
    syms.reset(XGetKeyboardMapping(display, static_cast<KeyCode>(first), count, &perKey));
  }
  KeySym at(int keycode, int column) const {
    return syms.get()[(keycode - first) * perKey + column];
  }
};

bool repeat_is_on(Display* display, KeyCode key) {
  XKeyboardState state;
  XGetKeyboardControl(display, &state);
  return state.auto_repeats[key / 8] & (1 << (key % 8));
}

void set_repeat(Display* display, KeyCode key, bool on) {
  XKeyboardControl control{};
  control.key = key;
  control.auto_repeat_mode = on ? AutoRepeatModeOn : AutoRepeatModeOff;
  XChangeKeyboardControl(display, KBKey | KBAutoRepeatMode, &control);
}

}  // namespace

Keyboard::Keyboard(Display* display) : display_(display) {
  changes::arm_exit_cleanup(DisplayString(display));
}

Keyboard::~Keyboard() {
  changes::undo_all(display_);
}

void Keyboard::send(int vk, bool down, bool extended) {
  KeySym sym = keysym_for_virtual_key(vk, extended);
  if (sym == NoSymbol) return;
  KeyCode key = keycode_for(sym);
  if (key == 0) return;
  down ? press(key) : release(key);
}

// Read fresh from the server each time: the layout may have changed since
// this connection was opened.
KeyCode Keyboard::keycode_for(KeySym sym) {
  if (auto it = remapped_.find(sym); it != remapped_.end()) return it->second;
  KeyboardMapping mapping(display_);
  if (!mapping.syms) return 0;
  for (int column = 0; column < std::min(mapping.perKey, 2); ++column)
    for (int k = mapping.first; k < mapping.first + mapping.count; ++k)
      if (mapping.at(k, column) == sym) return static_cast<KeyCode>(k);
  return remap_spare_keycode(sym);
}

KeyCode Keyboard::remap_spare_keycode(KeySym sym) {
  KeyboardMapping mapping(display_);
  if (!mapping.syms) return 0;
  for (int k = mapping.first + mapping.count - 1; k >= mapping.first; --k) {
    bool empty = true;
    for (int column = 0; column < mapping.perKey; ++column)
      empty = empty && mapping.at(k, column) == NoSymbol;
    if (!empty || changes::is_held(static_cast<KeyCode>(k))) continue;
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(sym, &lower, &upper);
    KeySym both[] = {lower, upper};
    XChangeKeyboardMapping(display_, k, 2, both, 1);
    XSync(display_, False);
    changes::note_remapped(static_cast<KeyCode>(k), true);
    remapped_[sym] = static_cast<KeyCode>(k);
    return static_cast<KeyCode>(k);
  }
  return 0;
}

void Keyboard::press(KeyCode key) {
  if (changes::is_held(key)) {
    lift_unseen(key);
  } else if (repeat_is_on(display_, key)) {
    // A held key must reach the window as one press, not a stream of repeats.
    changes::note_repeat_changed(key, true);
    set_repeat(display_, key, false);
  }
  changes::note_held(key, true);
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XSync(display_, False);
}

void Keyboard::release(KeyCode key) {
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  changes::note_held(key, false);
  if (auto wasOn = changes::take_repeat_change(key)) set_repeat(display_, key, *wasOn);
  XSync(display_, False);
}

void Keyboard::lift_unseen(KeyCode key) {
  Window root = DefaultRootWindow(display_);
  bool grabbed = XGrabKeyboard(display_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                 GrabSuccess;
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  XSync(display_, False);
  if (grabbed) XUngrabKeyboard(display_, CurrentTime);
  XSync(display_, False);
  // The grab reported the release to this connection; nothing reads it.
  XEvent event;
  while (XCheckTypedWindowEvent(display_, root, KeyRelease, &event)) {
  }
}

}  // namespace qinglan::binding::x11
