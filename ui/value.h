// Property names and values of the window model.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qinglan::ui {

enum class Property {
  Caption,  // windows, labels, hyperlink labels, check boxes (UTF-8 text)
  Content,  // edit boxes; a combo box's edit text (UTF-8 text)
  Left,     // integers; a window's are its outer frame in screen coordinates
  Top,
  Width,
  Height,
  Font,          // labels and canvases: a Font value, read and written whole
  Checked,       // check boxes and radio buttons (bool)
  Picture,       // picture boxes: the bytes of an image file (empty clears it)
  MousePointer,  // picture boxes: cursor file bytes; four zero bytes = default arrow
  Position,      // sliders (integer)
  Interval,      // timers, milliseconds; 0 stops (integer)
  Selection,     // list and combo boxes: 0-based index, -1 when none (integer)
  Address,       // web browsers: writing navigates, reading gives the current location
  StatusText,    // web browsers, read only
  Items,         // list boxes, read only: every item followed by a line feed (UTF-8 text)
};

struct Font {
  std::string face;  // empty: the default GUI face
  int height = 0;    // pixels
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool gb2312 = true;
  bool operator==(const Font&) const = default;
};

using Bytes = std::vector<std::uint8_t>;

// The empty value (monostate) is what reading a control of a closed window,
// or a property a control does not have, gives back.
using Value = std::variant<std::monostate, std::string, std::int64_t, bool, Font, Bytes>;

}  // namespace qinglan::ui
