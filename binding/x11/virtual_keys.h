// Virtual-key codes name keys, not characters of a layout: each maps to the
// keysym of the key it names, and the keysym finds its keycode on whatever
// keyboard layout is active.
#pragma once

#include <X11/X.h>

namespace qinglan::binding::x11 {

// NoSymbol for a code without a key. The extended flag selects the
// right-hand Ctrl and Alt and the keypad Enter.
KeySym keysym_for_virtual_key(int vk, bool extended);

}  // namespace qinglan::binding::x11
