// Reading window properties without the Xlib boilerplate. A missing
// property, a wrong type or a vanished window all read as empty.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace qinglan::binding::x11 {

// Format-32 items (CARDINAL, WINDOW, ATOM) as Xlib hands them: longs.
std::vector<long> long_property(Display* display, Window window, Atom name, Atom type);
// Format-8 bytes.
std::string byte_property(Display* display, Window window, Atom name, Atom type);

}  // namespace qinglan::binding::x11
