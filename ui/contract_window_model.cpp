#include "ui/contract_window_model.h"

#include <algorithm>
#include <cstdlib>

#include "ui/control_kinds.h"
#include "ui/descriptions.h"
#include "ui/raise_event.h"

namespace qinglan::ui {

bool ContractWindowModel::loadWindow(std::string_view window, bool modal) {
  bool open = false;
  backend_.onUiThread([&] {
    const WindowDesc* desc = findWindowDescription(window);
    if (!desc) return;
    if (backend_.instance(window) != 0) {
      // No second instance and no second created.
      backend_.bringForward(window);
      open = true;
      return;
    }
    const Instance made = backend_.create(*desc, modal);
    if (made == 0) return;
    // A handler may close the window, or close it and load it afresh.
    auto stillOpen = [&] { return backend_.instance(window) == made; };
    raise(handlers_, desc->events, Event::Created);
    if (!stillOpen()) return;
    raise(handlers_, desc->events, Event::SizeChanged);
    if (!stillOpen()) return;
    backend_.reportSizeChanges(window);
    if (modal) backend_.runModal(window);
    open = stillOpen();
  });
  return open;
}

std::optional<ContractWindowModel::Target> ContractWindowModel::openTarget(
    std::string_view window, std::string_view control) {
  const WindowDesc* desc = findWindowDescription(window);
  if (!desc || backend_.instance(window) == 0) return std::nullopt;
  if (control.empty()) return Target{nullptr, Kind::Window};
  const ControlDesc* record = desc->find(control);
  if (!record) return std::nullopt;
  return Target{record, record->kind};
}

const ControlDesc* ContractWindowModel::openControlOf(std::string_view window,
                                                      std::string_view control, Kind kind) {
  if (control.empty()) return nullptr;
  const auto target = openTarget(window, control);
  return target && target->kind == kind ? target->control : nullptr;
}

Value ContractWindowModel::read(std::string_view window, std::string_view control, Property p) {
  Value value;
  backend_.onUiThread([&] {
    const auto target = openTarget(window, control);
    if (target && ruleFor(target->kind, p)) value = backend_.readNative(window, target->control, p);
  });
  return value;
}

// The rules that depend on the control's record rather than on its kind alone.
// The empty value means the write changes nothing.
Value ContractWindowModel::coerceForControl(const ControlDesc* control, std::string_view window,
                                            Property p, Value v) {
  if (!control) return v;
  switch (p) {
    case Property::Position: {
      const auto n = std::get<std::int64_t>(v);
      const SliderDesc& range = control->slider;
      return std::clamp<std::int64_t>(n, range.minimum, std::max(range.minimum, range.maximum));
    }
    case Property::Selection: {
      // -1 clears the selection; an index past the items changes nothing.
      const auto n = std::get<std::int64_t>(v);
      const int count = control->kind == Kind::ComboBox ? static_cast<int>(control->items.size())
                                                        : backend_.itemCount(window, *control);
      return n >= -1 && n < count ? v : Value{};
    }
    case Property::Content:
      // Only an editable combo box has text of its own to set.
      return control->kind == Kind::ComboBox && !control->editable ? Value{} : v;
    default:
      return v;
  }
}

void ContractWindowModel::write(std::string_view window, std::string_view control, Property p,
                                const Value& v) {
  backend_.onUiThread([&] {
    const auto target = openTarget(window, control);
    if (!target) return;
    std::optional<Value> coerced = coerceWrite(target->kind, p, v);
    if (!coerced) return;
    Value value = coerceForControl(target->control, window, p, std::move(*coerced));
    if (std::holds_alternative<std::monostate>(value)) return;
    backend_.writeNative(window, target->control, p, value);
  });
}

void ContractWindowModel::setStatusText(std::string_view window, std::string_view statusBar,
                                        int part, std::string_view text) {
  backend_.onUiThread([&] {
    const ControlDesc* bar = openControlOf(window, statusBar, Kind::StatusBar);
    if (bar && part >= 0 && part < static_cast<int>(bar->parts.size()))
      backend_.setPartText(window, *bar, part, text);
  });
}

int ContractWindowModel::messageBox(std::string_view text, Buttons buttons) {
  return backend_.showMessageBox(text, buttons);
}

void ContractWindowModel::playSound(std::span<const std::uint8_t> clip) {
  backend_.startSound(clip);
}

void ContractWindowModel::addListItem(std::string_view window, std::string_view listBox,
                                      std::string_view text) {
  backend_.onUiThread([&] {
    if (const ControlDesc* list = openControlOf(window, listBox, Kind::ListBox))
      backend_.appendItem(window, *list, text);
  });
}

void ContractWindowModel::deleteListItem(std::string_view window, std::string_view listBox,
                                         int index) {
  backend_.onUiThread([&] {
    const ControlDesc* list = openControlOf(window, listBox, Kind::ListBox);
    if (list && index >= 0 && index < backend_.itemCount(window, *list))
      backend_.removeItem(window, *list, index);
  });
}

NativeHandle ContractWindowModel::nativeHandle(std::string_view window, std::string_view control) {
  NativeHandle handle = 0;
  backend_.onUiThread([&] {
    if (const auto target = openTarget(window, control))
      handle = backend_.handleOf(window, target->control);
  });
  return handle;
}

void ContractWindowModel::endProgram() {
  backend_.endProcess();
  std::abort();  // not reached: the backend ends the process
}

int ContractWindowModel::textHeight(std::string_view window, std::string_view canvas,
                                    std::string_view text) {
  int height = 0;
  backend_.onUiThread([&] {
    if (const ControlDesc* c = openControlOf(window, canvas, Kind::Canvas))
      height = backend_.extentHeight(window, *c, text);
  });
  return height;
}

}  // namespace qinglan::ui
