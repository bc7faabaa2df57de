#include "binding/picker.h"

#include "binding/crosshair.h"
#include "binding/handle_text.h"
#include "binding/waits.h"
#include "ui/control_names.h"

namespace qinglan::binding {
namespace {

constexpr std::string_view kBox = ui::names::main_window::kPickerBox;
constexpr std::string_view kTitleLabel = ui::names::main_window::kTitleLabel;

ui::Bytes bytes_of(std::span<const std::uint8_t> data) {
  return {data.begin(), data.end()};
}

// Four zero bytes as a pointer restore the default arrow.
ui::Bytes default_pointer() {
  return ui::Bytes(4, 0);
}

}  // namespace

PickerHandlers::PickerHandlers(ui::WindowModel& model, WindowSystem& windows)
    : model_(model), windows_(windows) {}

void PickerHandlers::pressed() {
  dragging_ = true;
  model_.write(ui::kMainWindow, kBox, ui::Property::MousePointer, bytes_of(crosshair_cursor()));
  model_.write(ui::kMainWindow, kBox, ui::Property::Picture, ui::Bytes{});
  process_pending_events();
  windows_.capture_mouse(model_.nativeHandle(ui::kMainWindow, kBox));
}

void PickerHandlers::released() {
  if (!dragging_) return;
  WindowHandle picked = windows_.window_under_pointer();
  model_.write(ui::kMainWindow, kBox, ui::Property::MousePointer, default_pointer());
  model_.write(ui::kMainWindow, kBox, ui::Property::Picture, bytes_of(crosshair_cursor()));
  dragging_ = false;
  windows_.release_mouse();
  model_.setText(ui::kMainWindow, ui::kSelf, ui::Property::Caption, handle_to_text(picked));
  WindowHandle stored =
      handle_from_text(model_.text(ui::kMainWindow, ui::kSelf, ui::Property::Caption));
  model_.setText(ui::kMainWindow, kTitleLabel, ui::Property::Caption,
                 windows_.window_title(stored));
}

void PickerHandlers::bind(ui::HandlerTable& table) {
  table.bind(ui::Handler::PickerPressed, [this] { pressed(); });
  table.bind(ui::Handler::PickerReleased, [this] { released(); });
}

}  // namespace qinglan::binding
