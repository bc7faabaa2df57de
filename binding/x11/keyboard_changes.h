// What the program has changed on the X keyboard (keys it holds, auto-repeat
// turned off, spare keycodes remapped), kept process-wide so that every way
// out - return from main, exit, quick_exit, SIGINT, SIGTERM - undoes it.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace qinglan::binding::x11::keyboard_changes {

void note_held(KeyCode key, bool held);
bool is_held(KeyCode key);
// Remembers the key's auto-repeat setting before it was turned off.
void note_repeat_changed(KeyCode key, bool wasOn);
// The remembered setting, forgotten by this call.
std::optional<bool> take_repeat_change(KeyCode key);
void note_remapped(KeyCode key, bool remapped);
bool is_remapped(KeyCode key);

// Lifts held keys, restores auto-repeat and empties remapped keycodes.
void undo_all(Display* display);

// Makes exit, quick_exit, SIGINT and SIGTERM undo the changes through a
// fresh connection to the named display. Once per process.
void arm_exit_cleanup(const char* displayName);

}  // namespace qinglan::binding::x11::keyboard_changes
