// The bytes of a damaged or foreign options file, loaded and put onto a fresh
// 主窗口. The load keeps only values that fit their controls; applying them
// touches nothing but those controls (and the sliders' value labels) with
// values the controls can hold; and what was loaded saves and loads again
// unchanged, so a Save after such a start keeps the user's settings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/fuzz_input.h"
#include "fuzz/panel/options_scratch.h"
#include "panel/option_values.h"
#include "panel/options_file.h"
#include "panel/slider_echo.h"
#include "tests/support/fake_window_model.h"

namespace {

using namespace qinglan;
using fuzz::require;
using panel::OptionKind;
using ui::Property;

// Linear search by name; nullptr when the name is not among the stored controls.
const panel::OptionControl* find_control(std::string_view name) {
  for (const auto& control : fuzz::stored_controls())
    if (control.name() == name) return &control;
  return nullptr;
}

// The slider whose value label this is, nullptr for any other control.
const panel::OptionControl* slider_of_label(std::string_view label) {
  // Returns nullptr both when no echo has this label and when the echo's slider is not a stored
  // control.
  for (const auto& echo : panel::kSliderEchoes)
    if (echo.label == label) return find_control(echo.slider);
  return nullptr;
}

// Every loaded name must be a stored control, and its value must fit that control's kind, so the
// loader dropped anything else.
void check_snapshot_fits(const panel::OptionSnapshot& snapshot) {
  for (const auto& [name, value] : snapshot) {
    const panel::OptionControl* control = find_control(name);
    require(control != nullptr, "a loaded value belongs to a stored control");
    require(panel::fits(control->kind, value), "a loaded value fits its control");
  }
}

// Checks one property write from the apply step: value labels are handled first, since they are
// not stored controls, and every other write must match its control's kind.
void check_write(const testing::FakeWindowModel& model, const std::string& name, Property p,
                 const ui::Value& value) {
  // A label may be written only after its slider got a position in the same model, and its caption
  // must be echo_text of that position.
  if (const panel::OptionControl* slider = slider_of_label(name)) {
    require(p == Property::Caption, "a value label gets a caption");
    // Keys are (window, control, property), so the slider's Position is looked up under 主窗口.
    auto position = model.props.find(
        {std::string(ui::kMainWindow), std::string(slider->name()), Property::Position});
    require(position != model.props.end(), "a value label echoes a written slider");
    const panel::SliderEcho& echo = *panel::find_slider_echo(slider->name());
    require(value == ui::Value{panel::echo_text(echo, std::get<std::int64_t>(position->second))},
            "a value label shows its slider's position");
    return;
  }
  const panel::OptionControl* control = find_control(name);
  require(control != nullptr, "only stored controls are written");
  const ui::ControlDesc& desc = *control->desc;
  switch (control->kind) {
    case OptionKind::Checked:
      require(p == Property::Checked && std::holds_alternative<bool>(value), "a check is a bool");
      break;
    case OptionKind::Text:
      require(p == Property::Content && std::holds_alternative<std::string>(value),
              "an edit box gets text");
      break;
    // A slider position must lie within the minimum and maximum of its description.
    case OptionKind::Position: {
      require(p == Property::Position, "a slider gets a position");
      const auto position = std::get<std::int64_t>(value);
      require(position >= desc.slider.minimum && position <= desc.slider.maximum,
              "a slider position lies within the slider's range");
      break;
    }
    case OptionKind::Combo:
      // A combo selection is -1 for none or an index below its item count; any other combo write
      // must be text for its edit part.
      if (p == Property::Selection) {
        const auto selection = std::get<std::int64_t>(value);
        require(selection >= -1 && selection < static_cast<std::int64_t>(desc.items.size()),
                "a combo selection names one of its items or none");
      } else {
        require(p == Property::Content && std::holds_alternative<std::string>(value),
                "a combo box gets its edit text");
      }
      break;
    // List boxes are filled through listItems, so any property write to one fails the run.
    case OptionKind::Items:
      require(false, "list boxes get items, not properties");
  }
}

// Applies the snapshot to a fake model, then checks every property write and every list filling it
// recorded.
void check_applied(const panel::OptionSnapshot& snapshot) {
  testing::FakeWindowModel model;
  panel::apply_options(model, fuzz::stored_controls(), snapshot);
  for (const auto& [key, value] : model.props) {
    const auto& [window, control, p] = key;
    require(window == ui::kMainWindow, "only 主窗口 is written");
    check_write(model, control, p, value);
  }
  for (const auto& [list, items] : model.listItems) {
    require(list.first == ui::kMainWindow, "only 主窗口's lists get items");
    auto stored = snapshot.find(list.second);
    // Each filled list must have a loaded value, and its items must equal that value exactly, in
    // order.
    require(stored != snapshot.end(), "a list gets only loaded items");
    require(std::get<std::vector<std::string>>(stored->second) == items,
            "a list gets the loaded items in order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so one scratch holder serves every input the fuzz process runs.
  static fuzz::ScratchFiles scratch;
  const std::string path = scratch.fresh_name();
  fuzz::ScratchFiles::write(path, {data, size});
  const panel::OptionSnapshot snapshot = panel::load_options_file(path, fuzz::stored_controls());
  // The damaged file is removed right after loading; only the snapshot is used from here on.
  fuzz::ScratchFiles::remove(path);
  // A file that yields no values has nothing to apply or save.
  if (snapshot.empty()) return 0;
  check_snapshot_fits(snapshot);
  check_applied(snapshot);

  const std::string again = scratch.fresh_name();
  require(panel::save_options_file(again, fuzz::stored_controls(), snapshot),
          "what was loaded can be saved");
  // The saved bytes are copied to another path and loaded from there, so the comparison rests on
  // the written bytes and not on the path that was saved.
  const std::string copy = scratch.fresh_name();
  fuzz::ScratchFiles::write(copy, fuzz::ScratchFiles::read(again));
  require(panel::load_options_file(copy, fuzz::stored_controls()) == snapshot,
          "what was loaded saves and loads again unchanged");
  fuzz::ScratchFiles::remove(again);
  fuzz::ScratchFiles::remove(copy);
  return 0;
}
