// Shared by the panel tests: a fake 主窗口 filled like a freshly loaded one,
// and the panel commands bound to it with waits that only log.
#pragma once

#include <memory>
#include <string>

#include "panel/panel_commands.h"
#include "tests/support/fake_window_model.h"
#include "ui/handler_table.h"

namespace qinglan::panel::testing {

using qinglan::testing::FakeWindowModel;

// Puts the description's initial values of the stored option controls (and
// the slider labels' captions) into the fake, as loading 主窗口 would.
void put_description_values(FakeWindowModel& model);

// Sets every stored option to a value derived from tag, so two tags give two
// recognisably different, complete sets.
void put_tagged_values(FakeWindowModel& model, const std::string& tag);

// Waits that log "wait µs" / "pump ms" into the fake instead of waiting.
Waits logging_waits(FakeWindowModel& model);

struct BoundPanel {
  BoundPanel(FakeWindowModel& model, PanelConfig config);
  void click(ui::Handler h) { handlers.dispatch(h); }
  ui::HandlerTable handlers;
  PanelCommands commands;
};

}  // namespace qinglan::panel::testing
