/*
 * Fills a FakeWindowModel with main window option values and binds panel commands to it for the
 * tests. The option list comes from stored_option_controls over the main window description, and
 * each OptionKind maps to the fake properties it occupies: Checked, Content, Position, Selection
 * plus Content for combos, and list items. put_description_values copies the description's values
 * as a fresh load would and then clears the log; put_tagged_values overwrites every option with
 * values derived from a tag. BoundPanel builds PanelCommands on the model and binds them into its
 * own handler table, so click dispatches to the commands.
 */
#include "tests/panel/panel_fixture.h"

#include "panel/option_table.h"
#include "panel/slider_echo.h"
#include "ui/descriptions.h"

namespace qinglan::panel::testing {

using ui::Property;
constexpr std::string_view kMain = ui::kMainWindow;

namespace {

// Writes straight into the fake's property map for the main window, without going through the
// panel.
void set(FakeWindowModel& model, std::string_view control, Property p, ui::Value v) {
  model.props[{std::string(kMain), std::string(control), p}] = std::move(v);
}

}  // namespace

void put_description_values(FakeWindowModel& model) {
  const ui::WindowDesc& window = ui::mainWindowDescription();
  for (const OptionControl& option : stored_option_controls(window)) {
    const ui::ControlDesc& c = *option.desc;
    switch (option.kind) {
      case OptionKind::Checked:
        set(model, c.name, Property::Checked, c.checked);
        break;
      case OptionKind::Text:
        set(model, c.name, Property::Content, std::string(c.text));
        break;
      case OptionKind::Position:
        set(model, c.name, Property::Position, std::int64_t{c.slider.position});
        break;
      case OptionKind::Combo:
        set(model, c.name, Property::Selection, std::int64_t{c.selected});
        set(model, c.name, Property::Content,
            c.selected >= 0 ? std::string(c.items[c.selected]) : std::string());
        break;
      case OptionKind::Items:
        model.listItems[{std::string(kMain), std::string(c.name)}] = {};
        break;
    }
  }
  // Slider labels are not stored options, so their captions are copied from the description
  // separately.
  for (const SliderEcho& echo : kSliderEchoes)
    set(model, echo.label, Property::Caption, std::string(window.find(echo.label)->text));
  // Clearing the log lets tests check that a restore wrote nothing at all.
  model.log.clear();
}

void put_tagged_values(FakeWindowModel& model, const std::string& tag) {
  // The tag length drives bools and positions: "A" (n=1) checks every box and sets positions to 2,
  // "BB" (n=2) unchecks them and sets 3; texts carry the tag as prefix.
  const auto n = static_cast<std::int64_t>(tag.size());
  for (const OptionControl& option : stored_option_controls(ui::mainWindowDescription())) {
    const std::string name(option.name());
    switch (option.kind) {
      case OptionKind::Checked:
        set(model, name, Property::Checked, n % 2 == 1);
        break;
      case OptionKind::Text:
        set(model, name, Property::Content, tag + "-" + name);
        break;
      case OptionKind::Position:
        set(model, name, Property::Position, std::int64_t{1} + n);
        break;
      case OptionKind::Combo:
        set(model, name, Property::Selection, std::int64_t{-1});
        set(model, name, Property::Content, tag + "-" + name);
        break;
      case OptionKind::Items:
        model.listItems[{std::string(kMain), name}] = {tag, tag + "-" + name};
        break;
    }
  }
}

Waits logging_waits(FakeWindowModel& model) {
  // Both lambdas hold model by reference, so the model must outlive the returned Waits.
  return {[&model](std::int32_t us) { model.log.push_back("wait " + std::to_string(us)); },
          [&model](std::int32_t ms) { model.log.push_back("pump " + std::to_string(ms)); }};
}

BoundPanel::BoundPanel(FakeWindowModel& model, PanelConfig config)
    : commands(model, std::move(config)) {
  // handlers is declared before commands in BoundPanel, so the table already exists when bind
  // fills it.
  commands.bind(handlers);
}

}  // namespace qinglan::panel::testing
