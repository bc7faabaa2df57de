// The crosshair picker: press on 图片框1, drag anywhere, release over the game
// window. The main window's caption stores the pick as decimal text and 标签2
// shows the picked window's title.
#pragma once

#include "binding/window_system.h"
#include "ui/handler_table.h"
#include "ui/window_model.h"

namespace qinglan::binding {

class PickerHandlers {
 public:
  PickerHandlers(ui::WindowModel& model, WindowSystem& windows);

  void pressed();
  void released();
  // Binds Handler::PickerPressed and Handler::PickerReleased.
  void bind(ui::HandlerTable& table);

  bool dragging() const { return dragging_; }

 private:
  ui::WindowModel& model_;
  WindowSystem& windows_;
  bool dragging_ = false;
};

}  // namespace qinglan::binding
