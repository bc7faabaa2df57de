// Binds the handler ids of the descriptions to the program's commands.
#pragma once

#include <array>
#include <functional>

#include "ui/handler_id.h"

namespace qinglan::ui {

class HandlerTable {
 public:
  void bind(Handler h, std::function<void()> fn) {
    slots_[index(h)] = [fn = std::move(fn)] {
      fn();
      return true;
    };
  }
  // For "about to open a new window": false refuses the new window.
  void bindVeto(Handler h, std::function<bool()> fn) { slots_[index(h)] = std::move(fn); }

  // Runs the handler; an unbound one does nothing and lets things go on.
  bool dispatch(Handler h) const {
    const auto& fn = slots_[index(h)];
    return fn ? fn() : true;
  }
  bool isBound(Handler h) const { return static_cast<bool>(slots_[index(h)]); }

 private:
  static std::size_t index(Handler h) { return static_cast<std::size_t>(h); }
  std::array<std::function<bool()>, static_cast<std::size_t>(Handler::Count)> slots_{};
};

}  // namespace qinglan::ui
