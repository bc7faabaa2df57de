// The values of the stored option controls, read from and put back onto the
// live 主窗口 through the window model.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "panel/option_table.h"
#include "ui/window_model.h"

namespace qinglan::panel {

struct ComboState {
  std::int64_t selection = -1;
  std::string text;  // the edit text
  bool operator==(const ComboState&) const = default;
};

// bool: Checked; string: Text; int64: Position; ComboState: Combo;
// vector: Items.
using OptionValue =
    std::variant<bool, std::string, std::int64_t, ComboState, std::vector<std::string>>;
using OptionSnapshot = std::map<std::string, OptionValue, std::less<>>;

// Whether a value has the type that a control of the kind stores.
bool fits(OptionKind kind, const OptionValue& value);

// The current values; a control that reads back empty is left out.
OptionSnapshot read_options(ui::WindowModel& model, std::span<const OptionControl> controls);

// Writes the snapshot's values onto a freshly created 主窗口 (list items are
// appended). Values that do not fit the control are skipped; slider positions
// are held to the slider's range, and a value label shows its restored
// position as the echo would unless that is the slider's initial position,
// which leaves the label's initial caption.
void apply_options(ui::WindowModel& model, std::span<const OptionControl> controls,
                   const OptionSnapshot& snapshot);

}  // namespace qinglan::panel
