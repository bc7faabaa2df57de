// A window built from its description on Win32, and the controls it holds by
// name. Internal to the Win32 window model.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/description.h"
#include "ui/value.h"
#include "ui/win32/browser_control.h"
#include "ui/win32/owned_win32.h"
#include "ui/win32/win32_window_model.h"
#include "ui/window_backend.h"

namespace qinglan::ui::win32 {

class CanvasStrip;

inline constexpr UINT kFirstControlId = 100;  // above IDOK and IDCANCEL

struct LiveControl {
  const ControlDesc* desc = nullptr;
  // Null for timers, which have no window of their own, and while waiting.
  HWND hwnd = nullptr;
  // A control on a page that has not been shown yet has no native window:
  // it is made when the page is first shown, or when a call needs it. Until
  // then the record keeps what is written to it and the window starts with
  // that.
  bool waiting = false;
  std::optional<std::string> heldText;  // caption or content
  std::optional<bool> heldChecked;
  std::optional<int> heldPosition;
  HWND holder = nullptr;  // the window it is a child of: the z-order is among its siblings
  // The control's id in WM_COMMAND and WM_NOTIFY, and a timer's SetTimer id.
  UINT id = 0;
  // Position and size in description coordinates: relative to the client
  // area, a group box's outer corner or a tab control's outer corner.
  RECT rect{};
  ui::Font font;            // the font record last given (default: Font{})
  HFONT hfont = nullptr;    // owned by the model's font cache
  ui::Bytes picture;        // picture boxes: the image file shown
  ui::Bytes pointer;        // picture boxes: the cursor file last written
  OwnedCursor cursor;       // from the cursor file; null: the record's pointer
  bool arrow = false;       // the default arrow was written over the record's pointer
  OwnedIcon image;          // picture boxes: the picture drawn
  int intervalMs = 0;       // timers: the interval written
  OwnedTimer timer;         // timers: running while the interval is above 0
  int ticksPerWake = 1;     // timers: ticks run per WM_TIMER
  unsigned timerStart = 0;  // timers: which (re)start or stop was the last, unique per model
  int sliderPosition = 0;   // sliders: the last position reported
  bool hover = false;       // hyperlink labels, push buttons: the pointer is over it
  std::unique_ptr<BrowserControl> browser;
  WNDPROC baseProc = nullptr;  // attached controls: the system class's procedure
  // Canvases: the strip their label is shown from (canvas_banner_win32.h),
  // when the last frame was shown, whether a later one waits on the timer.
  std::shared_ptr<CanvasStrip> strip;
  ULONGLONG lastFrame = 0;
  bool frameWaiting = false;
  // Labels a canvas draws: the row of the canvas their window covers.
  RECT row{};
};

struct LiveWindow {
  Win32WindowModel::Impl* model = nullptr;
  const WindowDesc* desc = nullptr;
  HWND hwnd = nullptr;
  ui::Instance instance = 0;  // which load made it
  std::map<std::string, LiveControl, std::less<>> controls;
  std::vector<LiveControl*> byId;  // index: id - kFirstControlId
  // The controls whose pages are made in idle time, those of the largest
  // page first: a page a click makes on its own then has few controls.
  std::vector<LiveControl*> idleOrder;
  std::unordered_map<HWND, LiveControl*> byHwnd;
  SIZE client{};         // the client size last seen
  HWND focus = nullptr;  // the control that had the focus when the window was deactivated
  // After created: size changes from here on raise the size-changed event.
  bool reportSizes = false;
  OwnedIcon icon;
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
  // Walks up through the containers `desc` lies in, the nearest first:
  // `visit(container, inside)` gets each container and the record directly
  // inside it (whose page says which page of a tab control it lies on), and
  // returns false to stop there. False when a container is missing from the
  // window. Bounded by the number of controls, so records that name each
  // other as containers cannot make it loop.
  template <class Visit>
  bool forEachContainer(const ControlDesc& desc, Visit visit) {
    const ControlDesc* inside = &desc;
    for (std::size_t depth = 0; !inside->parent.empty() && depth <= controls.size(); ++depth) {
      LiveControl* container = find(inside->parent);
      if (!container) return false;
      if (!visit(*container, *inside)) return true;
      inside = container->desc;
    }
    return true;
  }
};

}  // namespace qinglan::ui::win32
