#include "binding/x11/x_properties.h"

#include "binding/x11/x_errors.h"

namespace qinglan::binding::x11 {
namespace {

struct PropertyData {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
  ~PropertyData() {
    if (data) XFree(data);
  }
};

bool read_property(Display* display, Window window, Atom name, Atom type, PropertyData& out) {
  if (window == None) return false;
  QuietErrors quiet(display);
  unsigned long after = 0;
  constexpr long kMostLongs = 1 << 20;
  int status = XGetWindowProperty(display, window, name, 0, kMostLongs, False, type, &out.type,
                                  &out.format, &out.count, &after, &out.data);
  return status == Success && !quiet.any() && out.type == type && out.data;
}

}  // namespace

std::vector<long> long_property(Display* display, Window window, Atom name, Atom type) {
  PropertyData p;
  if (!read_property(display, window, name, type, p) || p.format != 32) return {};
  const long* items = reinterpret_cast<const long*>(p.data);
  return {items, items + p.count};
}

std::string byte_property(Display* display, Window window, Atom name, Atom type) {
  PropertyData p;
  if (!read_property(display, window, name, type, p) || p.format != 8) return {};
  return {reinterpret_cast<const char*>(p.data), p.count};
}

}  // namespace qinglan::binding::x11
