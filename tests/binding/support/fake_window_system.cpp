/*
 * Implements FakeWindowSystem's recorded operations. Calls that change a window log a line first
 * and only then look the handle up in the windows map, returning false when it is absent, so the
 * log also shows attempts on windows that are gone. Reads such as window_title, window_rect and
 * is_visible log nothing. send_key_event calls the afterKey hook after logging, which lets a test
 * run code partway through a sequence.
 */
#include "tests/binding/support/fake_window_system.h"

namespace qinglan::testing {
namespace {

// Letters and digits print as the character itself, other virtual-key codes as their number, e.g.
// 13 for 0x0D.
std::string key_name(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
  return std::to_string(vk);
}

const char* command_name(binding::ShowCommand command) {
  switch (command) {
    case binding::ShowCommand::Hide:
      return "hide";
    case binding::ShowCommand::ShowNormal:
      return "normal";
    case binding::ShowCommand::Restore:
      return "restore";
  }
  // Reached only for a value outside the three named commands.
  return "?";
}

}  // namespace

std::string FakeWindowSystem::window_title(Handle window) {
  auto it = windows.find(window);
  // An unknown handle reads as an empty title, just like a window without a title.
  return it == windows.end() ? std::string() : it->second.title;
}

std::optional<binding::WindowRect> FakeWindowSystem::window_rect(Handle window) {
  auto it = windows.find(window);
  if (it == windows.end()) return std::nullopt;
  return it->second.rect;
}

bool FakeWindowSystem::move_window(Handle window, int left, int top, int width, int height) {
  log.push_back("move " + std::to_string(window) + " " + std::to_string(left) + "," +
                std::to_string(top) + " " + std::to_string(width) + "x" + std::to_string(height));
  auto it = windows.find(window);
  if (it == windows.end()) return false;
  // Stores right and bottom edges rather than a size: left 0 with width 300 gives right 300.
  it->second.rect = {left, top, left + width, top + height};
  return true;
}

bool FakeWindowSystem::is_visible(Handle window) {
  auto it = windows.find(window);
  return it != windows.end() && it->second.visible;
}

bool FakeWindowSystem::show(const char* verb, Handle window, binding::ShowCommand command) {
  log.push_back(std::string(verb) + " " + std::to_string(window) + " " + command_name(command));
  auto it = windows.find(window);
  if (it == windows.end()) return false;
  // Any command except Hide marks the window visible, so restore and normal have the same effect
  // here.
  it->second.visible = command != binding::ShowCommand::Hide;
  return true;
}

bool FakeWindowSystem::show_window(Handle window, binding::ShowCommand command) {
  return show("show", window, command);
}

bool FakeWindowSystem::show_window_async(Handle window, binding::ShowCommand command) {
  return show("showAsync", window, command);
}

bool FakeWindowSystem::bring_to_front(Handle window) {
  log.push_back("front " + std::to_string(window));
  // Checks existence through is_window and records the foreground only for a known window.
  if (!is_window(window)) return false;
  foreground = window;
  return true;
}

void FakeWindowSystem::set_keyboard_focus(Handle window) {
  // Logs only: focus is not tracked and the window need not exist.
  log.push_back("focus " + std::to_string(window));
}

void FakeWindowSystem::send_key_event(int vk, bool down, bool extended) {
  log.push_back("key " + key_name(vk) + (down ? " down" : " up") + (extended ? " ext" : ""));
  // Runs after the line is in the log, so anything a nested call logs appears after this key.
  if (afterKey) afterKey();
}

bool FakeWindowSystem::set_window_title(Handle window, std::string_view utf8) {
  log.push_back("title " + std::to_string(window) + " " + std::string(utf8));
  auto it = windows.find(window);
  if (it == windows.end()) return false;
  it->second.title = utf8;
  return true;
}

void FakeWindowSystem::capture_mouse(std::uint64_t nativeControl) {
  log.push_back("capture " + std::to_string(nativeControl));
}

std::vector<std::string> FakeWindowSystem::logged(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

}  // namespace qinglan::testing
