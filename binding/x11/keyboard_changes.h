// What the program has changed on the X keyboard (keys it holds, auto-repeat
// turned off, spare keycodes remapped), kept process-wide so that every way
// out undoes it: return from main, exit, quick_exit, SIGINT, SIGTERM and
// SIGHUP in the program itself; anything else that ends it (SIGKILL,
// SIGQUIT, a crash, a lost X connection) through the key watcher process,
// which hears of every change from the first one on.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace qinglan::binding::x11::keyboard_changes {

// A change is noted (and the watcher told) before it is made on the server,
// its undoing after it is done: whatever ends the program in between, the
// notes never show the keyboard cleaner than it is.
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

// Makes exit, quick_exit, SIGINT, SIGTERM and SIGHUP undo the changes
// through a fresh connection to the named display, which is also the one the
// key watcher uses. A signal that is ignored when this runs stays ignored;
// the others end the program after the undo, however often they come. Once
// per process.
void arm_exit_cleanup(const char* displayName);

}  // namespace qinglan::binding::x11::keyboard_changes
