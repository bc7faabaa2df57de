// The native half of the window model. A backend builds windows from their
// descriptions, reads and writes native properties, raises the controls'
// events and runs modal loops; every rule of the contract (which properties a
// kind has, how values are coerced and clamped, closed windows, single
// instances, list and status-bar indexes) lives in ContractWindowModel, which
// calls the backend only with names, kinds and values it has checked.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "ui/value.h"
#include "ui/window_model.h"

namespace qinglan::ui {

// Descriptions (ui/description.h); kept out of this header, which the test
// fake carries into files that also see X11's macros.
struct ControlDesc;
struct WindowDesc;

// Which instance of a window is open: a new value for every load, 0 when closed.
using Instance = std::uint64_t;

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // Runs fn on the user-interface thread and returns when it is done.
  virtual void onUiThread(const std::function<void()>& fn) = 0;

  // Life cycle. create builds the window, shows it (input to the others
  // blocked when modal) and returns its instance, 0 when it cannot be made.
  virtual Instance instance(std::string_view window) = 0;
  virtual Instance create(const WindowDesc& window, bool modal) = 0;
  // A minimised window is restored, any other activated.
  virtual void bringForward(std::string_view window) = 0;
  // After created and the first size changed: later size changes raise the event.
  virtual void reportSizeChanges(std::string_view window) = 0;
  // Returns when the window has closed, dispatching events meanwhile.
  virtual void runModal(std::string_view window) = 0;

  // Properties of an open window; control is null for the window itself.
  // The property is one the kinds table gives the kind, the value coerced.
  virtual Value readNative(std::string_view window, const ControlDesc* control, Property p) = 0;
  virtual void writeNative(std::string_view window, const ControlDesc* control, Property p,
                           const Value& v) = 0;

  virtual void setPartText(std::string_view window, const ControlDesc& bar, int part,
                           std::string_view text) = 0;
  virtual int itemCount(std::string_view window, const ControlDesc& list) = 0;
  virtual void appendItem(std::string_view window, const ControlDesc& list,
                          std::string_view text) = 0;
  virtual void removeItem(std::string_view window, const ControlDesc& list, int index) = 0;
  virtual NativeHandle handleOf(std::string_view window, const ControlDesc* control) = 0;
  virtual int extentHeight(std::string_view window, const ControlDesc& canvas,
                           std::string_view text) = 0;

  virtual int showMessageBox(std::string_view text, Buttons buttons) = 0;
  virtual void startSound(std::span<const std::uint8_t> clip) = 0;
  [[noreturn]] virtual void endProcess() = 0;
};

}  // namespace qinglan::ui
