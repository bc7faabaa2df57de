// Runs the handler that a control or window binds to an event.
#pragma once

#include <vector>

#include "ui/description.h"
#include "ui/handler_table.h"

namespace qinglan::ui {

// Runs the handler bound to the first binding of `event`; true when none is
// bound (an unrefused new window opens).
inline bool raise(const HandlerTable& handlers, const std::vector<Binding>& bindings, Event event) {
  for (const Binding& binding : bindings)
    if (binding.event == event) return handlers.dispatch(binding.handler);
  return true;
}

}  // namespace qinglan::ui
