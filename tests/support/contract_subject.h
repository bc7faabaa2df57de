// One window model under the contract's test cases: the fake, the Qt backend
// or the Win32 backend. Each test executable links one maker.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/handler_table.h"
#include "ui/window_model.h"

namespace qinglan::testing {

class ContractSubject {
 public:
  virtual ~ContractSubject() = default;
  virtual ui::WindowModel& model() = 0;
  // Closes an open window as its close button does; it counts as closed on return.
  virtual void close(std::string_view window) = 0;
  // Closes the window once the caller waits in an event loop (a modal load).
  virtual void closeFromLoop(std::string_view window) = 0;
  // The text one part of a status bar shows.
  virtual std::string partText(std::string_view window, std::string_view bar, int part) = 0;
};

// The model raises its events through `handlers`, which outlives it.
std::unique_ptr<ContractSubject> makeContractSubject(const ui::HandlerTable& handlers);

}  // namespace qinglan::testing
