// What the window manager of an X server still holds. x11 tests take turns
// on one server, and a connection opened after another closes gets the same
// window ids. A manager lets go of a window after its owner has destroyed it
// and then moves it back, resizes it and clears its state, all by its id: a
// new window with that id would be the one changed. These waits let the
// manager finish first.
#pragma once

#include <X11/Xlib.h>

namespace qinglan::testing {

// Whether the manager lists the window among those it manages
// (_NET_CLIENT_LIST). False where no manager runs.
bool manager_lists(Display* display, Window window);

// Waits up to about three seconds until the manager lists no window; false
// if one is still listed then.
bool wait_until_manager_lists_no_window(Display* display);

// Destroys a top-level window and waits, up to about three seconds, until the
// manager, if one runs, has let go of it. False if the wait ran out.
bool destroy_top_level(Display* display, Window window);

}  // namespace qinglan::testing
