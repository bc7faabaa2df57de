// The inside of the Win32 window model: the open windows, the fonts and
// brushes they share, and the window procedures' way back to the handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ui/raise_event.h"
#include "ui/win32/live_window_win32.h"
#include "ui/win32/owned_win32.h"
#include "ui/win32/win32_window_model.h"

namespace qinglan::ui::win32 {

inline constexpr const wchar_t* kWindowClass = L"QinglanWindow";
inline constexpr const wchar_t* kCanvasClass = L"QinglanCanvas";
inline constexpr const wchar_t* kCallClass = L"QinglanCall";  // message-only
inline constexpr UINT kRunCall = WM_APP + 1;  // lParam: the std::function<void()> to run
// A window's timer for making the pages not shown yet; below the controls' ids.
inline constexpr UINT_PTR kMakeWaitingTimer = 1;

// The window classes (window_procs_win32.cpp), registered once per process.
void registerClasses();
ATOM windowClassAtom();
// The live window that a window of kWindowClass carries; null for another class.
LiveWindow* liveOf(HWND hwnd);
// From here on the control's messages reach Impl::controlMessage; false when
// it was not made from one of the model's control classes (button, static,
// tab control).
bool attachControl(LiveWindow& window, LiveControl& control);
// What the system's control does with a message to an attached control.
LRESULT callBaseProc(const LiveControl& control, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The layouts were drawn for a window frame of these widths: the client area
// is the description's outer size less this frame, whatever frame the system
// draws around it.
struct LayoutFrame {
  int border;   // each side
  int caption;  // title bar
};
inline LayoutFrame layoutFrame(Border border) {
  return border == Border::FixedSingle ? LayoutFrame{3, 23} : LayoutFrame{4, 23};
}

// The layouts are drawn in pixels of a 96-DPI screen; a window shows them at
// its own DPI (dpi_win32.cpp). The window model's properties read and write
// layout units: these convert where native places, sizes and fonts are set
// and read. A rectangle scales by its edges, so that controls that meet in
// the tables still meet.
inline constexpr int kLayoutDpi = 96;
inline int toPixels(int units, UINT dpi) {
  return MulDiv(units, static_cast<int>(dpi), kLayoutDpi);
}
inline int toUnits(int pixels, UINT dpi) {
  return MulDiv(pixels, kLayoutDpi, static_cast<int>(dpi));
}
inline RECT toPixels(const RECT& units, UINT dpi) {
  return RECT{toPixels(units.left, dpi), toPixels(units.top, dpi), toPixels(units.right, dpi),
              toPixels(units.bottom, dpi)};
}
// GetDpiForWindow where the system has it, else the system's DPI.
UINT dpiOfWindow(HWND hwnd);
// AdjustWindowRectExForDpi where the system has it.
void adjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// An icon or cursor from the bytes of an .ico or .cur file (the entry that
// best fits `size`), or from a single PNG image; null when unreadable.
HICON iconFromFile(std::span<const std::uint8_t> bytes, bool cursor, int size);

// Checks or unchecks a check box or radio button without raising clicked.
void setChecked(const LiveControl& control, bool on);

// Native properties (properties_win32.cpp); control null for the window itself.
ui::Value readNativeProperty(LiveWindow& window, LiveControl* control, Property p);
void writeNativeProperty(Win32WindowModel::Impl& impl, LiveWindow& window, LiveControl* control,
                         Property p, const ui::Value& v);
// Whether a control waiting for its page keeps the property (written: the
// value about to be written) in its record; if not, its window is made first.
bool holdsWhileWaiting(const LiveControl& control, Property p, const ui::Value* written);

// Keyboard focus in record order (tab_order_win32.cpp). The tab stop after
// (or before) the control `from` belongs to, wrapping around; from null, the
// first (or last). Null when the window has none.
HWND nextTabStop(LiveWindow& window, HWND from, bool forward);
void focusTabStop(HWND control);
// Tab and Shift-Tab in one of our windows: true when it moved the focus.
bool moveFocusByTab(LiveWindow& window, const MSG& msg);

class Win32WindowModel::Impl {
 public:
  Impl(const ui::HandlerTable& handlers,
       std::function<std::span<const std::uint8_t>(ui::Asset)> assets, Seams seams,
       SoundOutput sound, BrowserFactory browsers);
  ~Impl();

  // Runs fn on the user-interface thread and returns when it is done.
  void onUiThread(const std::function<void()>& fn);

  LiveWindow* openWindow(std::string_view name);
  LiveControl* openControl(std::string_view window, std::string_view control);
  bool fire(const std::vector<Binding>& bindings, Event event) const {
    return ui::raise(handlers_, bindings, event);
  }

  // Building (window_builder_win32.cpp).
  std::unique_ptr<LiveWindow> buildWindow(const WindowDesc& desc);
  void placeControl(LiveWindow& window, LiveControl& control);
  void placeAll(LiveWindow& window);
  void dockStatusBars(LiveWindow& window);
  // Shows the controls of the current pages and hides the others; a page
  // shown for the first time has its controls made.
  void updateVisibility(LiveWindow& window, HWND switchedTab);
  // Makes the native window of a control that waits for its page (and of
  // the containers it lies in): for calls that need it before the page shows.
  void makeNative(LiveWindow& window, LiveControl& control);
  // It lies on a page of a tab control that is not the one shown.
  bool onPageNotShown(LiveWindow& window, const ControlDesc& desc);
  // In idle time after the window shows: makes waiting controls for a few
  // milliseconds; false once none waits.
  bool makeSomeWaiting(LiveWindow& window);
  // The order in which idle time makes them: the largest page first.
  void orderIdleMaking(LiveWindow& window);
  bool isShown(LiveWindow& window, const ControlDesc& desc);
  HFONT font(const ui::Font& record, UINT dpi);
  // Without redraw where the control is painted anew anyway: just made, or
  // the whole window redrawn after.
  void setFont(LiveControl& control, const ui::Font& record, UINT dpi, bool redraw = true);
  // The window moved to a screen of another DPI: everything scaled anew.
  void changeDpi(LiveWindow& window, UINT dpi, const RECT* suggested);
  void setPicture(LiveControl& control, const ui::Bytes& bytes);
  HBRUSH brush(Rgb colour);
  // In layout units.
  SIZE clientSizeFor(const WindowDesc& desc, int outerWidth, int outerHeight) const;
  void setClientSize(LiveWindow& window, SIZE client);

  // The look (look_win32.cpp). Without one the system's colours stay.
  struct Ground {
    Rgb colour;
    HBRUSH brush;
  };
  void setLook(const Look& look);
  // What the look changes on a window's controls beyond their colour
  // messages: push buttons drawn by the window, status bar grounds.
  void showLook(LiveWindow& window);
  void showLook(LiveControl& control);
  // The colour a control's own area is filled with: its description's, a
  // field's, or that of the page, group box or window it lies on.
  Ground ground(LiveWindow& window, const ControlDesc& desc);
  // What the control lies on: a container's colour, a tab page, the window.
  Ground groundBeneath(LiveWindow& window, const ControlDesc& desc);
  // A WM_CTLCOLOR* answer under the look.
  LRESULT lookColours(LiveWindow& window, LiveControl& control, HDC dc);
  void drawButton(LiveWindow& window, LiveControl& control, const DRAWITEMSTRUCT& item);
  void drawTab(LiveWindow& window, LiveControl& tab, const DRAWITEMSTRUCT& item);
  // Fills a tab control's page area after the control has drawn itself.
  void fillPage(LiveControl& tab);

  // Timers (timers_win32.cpp). A timer faster than a frame ticks in
  // batches; a control moved during a batch is placed once, when it is over.
  // 0 stops the timer, above 0 (re)starts it with that interval.
  void setTimer(LiveWindow& window, LiveControl& timer, int intervalMs);
  void runTicks(LiveWindow& window, LiveControl& timer);
  // Places the control now, or after the batch of ticks that moved it.
  void placeMoved(LiveWindow& window, LiveControl& control, bool withContents);
  void placePending();

  // The canvas banner (canvas_banner_win32.cpp): a canvas draws its label.
  // The canvas that draws the control, if it is such a label.
  LiveControl* drawingCanvas(LiveWindow& window, const LiveControl& label);
  LiveControl* canvasLabel(LiveWindow& window, const LiveControl& canvas);  // the one it draws
  void placeCanvasLabel(LiveWindow& window, LiveControl& label, LiveControl& canvas);
  void frameForMoves(LiveWindow& window, LiveControl& canvas);
  void showCanvasFrame(LiveWindow& window, LiveControl& canvas);
  void paintCanvas(LiveWindow& window, LiveControl& canvas, HDC dc, POINT origin);
  LRESULT canvasMessage(LiveWindow& window, LiveControl& canvas, UINT msg, WPARAM wp, LPARAM lp);
  // A canvas-drawn label's painting, from its canvas's strip: the answer to
  // the message, or nothing for other controls and messages.
  std::optional<LRESULT> canvasLabelMessage(LiveWindow& window, LiveControl& label, UINT msg,
                                            WPARAM wp, LPARAM lp);

  // Window procedure work (window_messages_win32.cpp, window_procs_win32.cpp).
  LRESULT windowMessage(LiveWindow& window, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT controlMessage(LiveWindow& window, LiveControl& control, HWND hwnd, UINT msg, WPARAM wp,
                         LPARAM lp);
  void windowGone(HWND hwnd);
  // Message loops (win32_window_model.cpp).
  // One message of a loop: dialog keys (Tab, Esc) for our windows, the rest
  // translated and dispatched.
  void pump(MSG& msg);
  void modalLoop(std::string_view name, HWND hwnd);

  const ui::HandlerTable& handlers_;
  std::function<std::span<const std::uint8_t>(ui::Asset)> assets_;
  Seams seams_;
  SoundOutput sound_;
  BrowserFactory browsers_;
  DWORD uiThread_ = 0;
  ui::Instance made_ = 0;   // the last window instance made
  int nestedWaits_ = 0;     // messages dispatched from inside a nested wait
  OwnedWindow callWindow_;  // message-only: runs calls from other threads
  std::map<std::string, std::unique_ptr<LiveWindow>, std::less<>> windows_;
  // Windows being destroyed: gone from windows_, kept until WM_NCDESTROY.
  std::vector<std::unique_ptr<LiveWindow>> closing_;
  std::function<void()> lastWindowClosed_;  // not while the model itself goes
  std::map<std::tuple<std::wstring, int, int, bool, bool, bool, bool>, OwnedFont> fonts_;
  std::map<Rgb, OwnedBrush> brushes_;  // the descriptions' colours
  std::optional<Look> look_;
  unsigned timerStarts_ = 0;
  int batchesRunning_ = 0;
  bool endingBatch_ = false;  // placing what a batch of ticks moved
  // Controls moved by a batch of ticks that is still running.
  struct Pending {
    HWND window;
    std::string_view windowName;  // the descriptions outlive every window
    UINT control;
    bool withContents;  // a container: what it holds moves with it
  };
  std::vector<Pending> pending_;
  std::map<Rgb, OwnedBrush> lookBrushes_;  // the look's grounds, replaced with it
};

}  // namespace qinglan::ui::win32
