/*
 * Default Tab focus per kind, used when a record leaves tabStop unset, and control lookup by name.
 */
#include "ui/description.h"

namespace qinglan::ui {

bool ControlDesc::defaultTabStop() const {
  switch (kind) {
    case Kind::EditBox:
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::ComboBox:
    case Kind::ListBox:
    case Kind::Slider:
    case Kind::WebBrowser:
    case Kind::TabControl:
      return true;
    default:
      return false;
  }
}

// Linear scan: with a duplicated name the first record wins; nullptr if none matches.
const ControlDesc* WindowDesc::find(std::string_view control) const {
  for (const auto& c : controls)
    if (c.name == control) return &c;
  return nullptr;
}

}  // namespace qinglan::ui
