/*
 * Moves the stored option controls' values between the live 主窗口 and an OptionSnapshot keyed by
 * control name. read_options asks the window model for the property that matches each control's
 * kind, and keeps only reads of the expected type. apply_options looks each control up in the
 * snapshot and checks the value's alternative with fits before writing it back. Slider positions
 * are clamped and echoed to their label, and combo selections are range-checked before the edit
 * text is written. List items are appended to what the list already holds.
 */
#include "panel/option_values.h"

#include <algorithm>
#include <optional>

#include "panel/main_window_texts.h"
#include "panel/slider_echo.h"

namespace qinglan::panel {
namespace {

using ui::Property;

// A read whose variant holds another alternative gives nullopt, so that control is left out of the
// snapshot instead of being stored with a wrong type.
template <typename T>
std::optional<T> read_as(ui::WindowModel& model, std::string_view control, Property p) {
  ui::Value v = model.read(kMain, control, p);
  if (auto* value = std::get_if<T>(&v)) return *value;
  return std::nullopt;
}

// Property::Items holds every item followed by a line feed.
std::vector<std::string> split_items(std::string_view joined) {
  std::vector<std::string> items;
  // Each pass takes the text up to the next line feed, so "a\nb\n" gives {"a", "b"}. A last item
  // without a line feed is still kept, and an empty string gives no items.
  while (!joined.empty()) {
    auto end = joined.find('\n');
    items.emplace_back(joined.substr(0, end));
    // With no line feed left, the whole rest is consumed and the loop ends.
    joined.remove_prefix(end == std::string_view::npos ? joined.size() : end + 1);
  }
  return items;
}

std::optional<OptionValue> read_option(ui::WindowModel& model, const OptionControl& control) {
  const std::string_view name = control.name();
  switch (control.kind) {
    case OptionKind::Checked:
      return read_as<bool>(model, name, Property::Checked);
    case OptionKind::Text:
      return read_as<std::string>(model, name, Property::Content);
    case OptionKind::Position:
      return read_as<std::int64_t>(model, name, Property::Position);
    case OptionKind::Combo: {
      auto selection = read_as<std::int64_t>(model, name, Property::Selection);
      auto text = read_as<std::string>(model, name, Property::Content);
      // A combo is stored only when both its selection and its edit text read back.
      if (!selection || !text) return std::nullopt;
      return ComboState{*selection, *text};
    }
    case OptionKind::Items: {
      auto joined = read_as<std::string>(model, name, Property::Items);
      if (!joined) return std::nullopt;
      return split_items(*joined);
    }
  }
  return std::nullopt;
}

void apply_position(ui::WindowModel& model, const ui::ControlDesc& slider, std::int64_t position) {
  // A stored position outside the current range is pulled to its edge: 150 on a 0..100 slider is
  // written as 100, and that clamped value is also what the label shows.
  position = std::clamp<std::int64_t>(position, slider.slider.minimum, slider.slider.maximum);
  model.setNumber(kMain, slider.name, Property::Position, position);
  // The labels keep their initial captions until the slider moves, and the
  // window opens with the slider at its initial position: a restored position
  // equal to that is no move. Any other one is echoed here, since a written
  // position raises no position-changed event.
  if (position == slider.slider.position) return;
  if (const SliderEcho* echo = find_slider_echo(slider.name))
    model.setText(kMain, echo->label, Property::Caption, echo_text(*echo, position));
}

void apply_combo(ui::WindowModel& model, const ui::ControlDesc& combo, const ComboState& state) {
  const auto count = static_cast<std::int64_t>(combo.items.size());
  // Only -1 (no selection) up to the last item index is written. An out-of-range stored selection
  // leaves the selection as it is, but the text below is still written.
  if (state.selection >= -1 && state.selection < count)
    model.setNumber(kMain, combo.name, Property::Selection, state.selection);
  // After the selection, which replaces the edit text with the item's.
  model.setText(kMain, combo.name, Property::Content, state.text);
}

void apply_option(ui::WindowModel& model, const OptionControl& control, const OptionValue& value) {
  const ui::ControlDesc& desc = *control.desc;
  switch (control.kind) {
    case OptionKind::Checked:
      model.write(kMain, desc.name, Property::Checked, std::get<bool>(value));
      break;
    case OptionKind::Text:
      model.setText(kMain, desc.name, Property::Content, std::get<std::string>(value));
      break;
    case OptionKind::Position:
      apply_position(model, desc, std::get<std::int64_t>(value));
      break;
    case OptionKind::Combo:
      apply_combo(model, desc, std::get<ComboState>(value));
      break;
    case OptionKind::Items:
      // Items are added after whatever the list already holds, so applying the same snapshot twice
      // lists each item twice.
      for (const auto& item : std::get<std::vector<std::string>>(value))
        model.addListItem(kMain, desc.name, item);
      break;
  }
}

}  // namespace

// apply_option calls std::get on the kind's alternative, and this check runs before it. A file in
// which a Checked control's name holds a number is therefore skipped rather than throwing
// std::bad_variant_access.
bool fits(OptionKind kind, const OptionValue& value) {
  switch (kind) {
    case OptionKind::Checked:
      return std::holds_alternative<bool>(value);
    case OptionKind::Text:
      return std::holds_alternative<std::string>(value);
    case OptionKind::Position:
      return std::holds_alternative<std::int64_t>(value);
    case OptionKind::Combo:
      return std::holds_alternative<ComboState>(value);
    case OptionKind::Items:
      return std::holds_alternative<std::vector<std::string>>(value);
  }
  return false;
}

OptionSnapshot read_options(ui::WindowModel& model, std::span<const OptionControl> controls) {
  OptionSnapshot snapshot;
  for (const auto& control : controls)
    if (auto value = read_option(model, control)) snapshot.emplace(control.name(), *value);
  return snapshot;
}

void apply_options(ui::WindowModel& model, std::span<const OptionControl> controls,
                   const OptionSnapshot& snapshot) {
  for (const auto& control : controls) {
    auto it = snapshot.find(control.name());
    // A control missing from the snapshot keeps the value the window already has.
    if (it != snapshot.end() && fits(control.kind, it->second))
      apply_option(model, control, it->second);
  }
}

}  // namespace qinglan::panel
