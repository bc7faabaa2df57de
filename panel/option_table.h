// Which controls of 主窗口 Save stores: every option control on pages 1 to 6
// of 选择夹1, nested tab pages and group boxes included, taken from the
// window's description.
#pragma once

#include <string_view>
#include <vector>

#include "ui/description.h"

namespace qinglan::panel {

enum class OptionKind {
  Checked,   // check boxes and radio buttons
  Text,      // edit boxes
  Position,  // sliders
  Combo,     // combo boxes: selection and edit text
  Items,     // list boxes
};

struct OptionControl {
  const ui::ControlDesc* desc;
  OptionKind kind;
  std::string_view name() const { return desc->name; }
};

std::vector<OptionControl> stored_option_controls(const ui::WindowDesc& window);

}  // namespace qinglan::panel
