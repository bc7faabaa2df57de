#include "binding/keys.h"

#include <algorithm>

#include "binding/waits.h"

namespace qinglan::binding {
namespace {
constexpr int kStepMs = 50;
}

KeyPause default_key_pause() {
  return [](int ms) { precise_wait(ms); };
}

KeyInjector::KeyInjector(WindowSystem& windows, KeyPause pause)
    : windows_(windows), pause_(std::move(pause)) {}

bool KeyInjector::focus_target_window(WindowHandle window) {
  if (window == 0) return true;  // no target: events go wherever the focus is
  if (!windows_.is_window(window)) return false;
  windows_.set_keyboard_focus(window);
  pause_(kStepMs);
  return true;
}

void KeyInjector::send(int vk, bool down, bool extended) {
  windows_.send_key_event(vk, down, extended);
  pause_(kStepMs);
}

void KeyInjector::send_key_down(WindowHandle window, int vk, bool extended) {
  if (!focus_target_window(window)) return;
  send(vk, true, extended);
}

void KeyInjector::send_key_stroke(WindowHandle window, int vk, int count, bool extended) {
  if (!focus_target_window(window)) return;
  for (int i = 0; i < std::max(count, 1); ++i) {
    send(vk, true, extended);
    send(vk, false, extended);
  }
}

}  // namespace qinglan::binding
