// A window built from its description on Win32, and the controls it holds by
// name. Internal to the Win32 window model.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/description.h"
#include "ui/value.h"
#include "ui/win32/browser_control.h"
#include "ui/win32/win32_window_model.h"

namespace qinglan::ui::win32 {

inline constexpr UINT kFirstControlId = 100;  // above IDOK and IDCANCEL

struct LiveControl {
  const ControlDesc* desc = nullptr;
  // Null for timers, which have no window of their own.
  HWND hwnd = nullptr;
  // The control's id in WM_COMMAND and WM_NOTIFY, and a timer's SetTimer id.
  UINT id = 0;
  // Position and size in description coordinates: relative to the client
  // area, a group box's outer corner or a tab control's outer corner.
  RECT rect{};
  ui::Font font;             // the font record last given (default: Font{})
  HFONT hfont = nullptr;     // owned by the model's font cache
  ui::Bytes picture;         // picture boxes: the image file shown
  ui::Bytes pointer;         // picture boxes: the cursor file last written
  HCURSOR cursor = nullptr;  // from the cursor file, owned; null: the record's pointer
  bool arrow = false;        // the default arrow was written over the record's pointer
  HICON image = nullptr;     // picture boxes: the picture drawn, owned
  int intervalMs = 0;        // timers: the interval written
  int ticksPerWake = 1;      // timers: ticks run per WM_TIMER
  unsigned timerStart = 0;   // timers: which (re)start or stop was the last, unique per model
  int sliderPosition = 0;    // sliders: the last position reported
  bool hover = false;        // hyperlink labels, push buttons: the pointer is over it
  std::unique_ptr<BrowserControl> browser;
};

struct LiveWindow {
  Win32WindowModel::Impl* model = nullptr;
  const WindowDesc* desc = nullptr;
  HWND hwnd = nullptr;
  std::map<std::string, LiveControl, std::less<>> controls;
  std::vector<LiveControl*> byId;  // index: id - kFirstControlId
  std::unordered_map<HWND, LiveControl*> byHwnd;
  SIZE client{};         // the client size last seen
  HWND focus = nullptr;  // the control that had the focus when the window was deactivated
  // After created: size changes from here on raise the size-changed event.
  bool reportSizes = false;
  HICON icon = nullptr;
  UINT dpi = 96;  // the window's: what the layout units are scaled to

  LiveControl* find(std::string_view control) {
    auto it = controls.find(control);
    return it == controls.end() ? nullptr : &it->second;
  }
  LiveControl* findById(UINT id) {
    const std::size_t i = id - kFirstControlId;
    return id >= kFirstControlId && i < byId.size() ? byId[i] : nullptr;
  }
  LiveControl* findByHwnd(HWND hwnd) {
    auto it = byHwnd.find(hwnd);
    return it == byHwnd.end() ? nullptr : it->second;
  }
};

}  // namespace qinglan::ui::win32
