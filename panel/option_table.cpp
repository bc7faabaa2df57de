/*
 * Builds the list of controls that Save stores from the window description: a control is listed
 * when its kind maps to an option kind and its parent chain reaches the pages control on a page
 * from 1 to 6. The table keeps the order of window.controls.
 */
#include "panel/option_table.h"

#include <optional>

#include "ui/control_names.h"

namespace qinglan::panel {
namespace {

constexpr std::string_view kPages = ui::names::main_window::kPages;
constexpr int kFirstStoredPage = 1;  // page 0 holds only the browser
constexpr int kLastStoredPage = 6;

// Kinds with no stored form give nullopt, so they are skipped.
std::optional<OptionKind> option_kind(ui::Kind kind) {
  switch (kind) {
    case ui::Kind::CheckBox:
    case ui::Kind::RadioButton:
      return OptionKind::Checked;
    case ui::Kind::EditBox:
      return OptionKind::Text;
    case ui::Kind::Slider:
      return OptionKind::Position;
    case ui::Kind::ComboBox:
      return OptionKind::Combo;
    case ui::Kind::ListBox:
      return OptionKind::Items;
    default:
      return std::nullopt;
  }
}

// The nearest ancestor whose parent is the pages control decides by its page. No parent, or a
// parent name the window cannot find, means not stored.
bool on_stored_page(const ui::WindowDesc& window, const ui::ControlDesc& control) {
  const ui::ControlDesc* current = &control;
  // Bounded by the number of controls, so a parent cycle cannot hang.
  for (std::size_t step = 0; step < window.controls.size() && !current->parent.empty(); ++step) {
    if (current->parent == kPages)
      return current->page >= kFirstStoredPage && current->page <= kLastStoredPage;
    current = window.find(current->parent);
    if (!current) return false;
  }
  return false;
}

}  // namespace

std::vector<OptionControl> stored_option_controls(const ui::WindowDesc& window) {
  std::vector<OptionControl> table;
  for (const auto& control : window.controls) {
    auto kind = option_kind(control.kind);
    // Each entry points into window.controls, so the window must outlive the table.
    if (kind && on_stored_page(window, control)) table.push_back({&control, *kind});
  }
  return table;
}

}  // namespace qinglan::panel
