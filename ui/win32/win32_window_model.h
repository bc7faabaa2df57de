// The window model on Win32: the contract's rules over a backend that builds
// windows from their descriptions as native controls (the W functions of
// user32 and comctl32), finds controls by window and control name and raises
// their events through the handler table.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ui/contract_window_model.h"
#include "ui/description.h"
#include "ui/handler_table.h"
#include "ui/win32/browser_control.h"
#include "ui/window_backend.h"

namespace qinglan::ui::win32 {

struct Seams {
  // Unset members use the real thing.
  std::function<int(std::string_view text, ui::Buttons)> messageBox;  // real: MessageBoxW
  // Real: ExitProcess(0). A seam that returns still ends the process, so a
  // test seam throws instead.
  std::function<void()> endProgram;
  // Real: the controls of the pages not shown yet are made in idle time once
  // a window is on screen. Off, a page's are made only when it is first
  // shown, whatever the test dispatches.
  bool makePagesWhenIdle = true;
};

// The colours of a skin, drawn on the native controls: grounds through the
// window's erase and the controls' colour messages, push buttons and tabs by
// the window itself. A colour that a control's description names stays in
// force over the look.
struct Look {
  Rgb window = 0;     // the windows' ground and whatever lies on it
  Rgb page = 0;       // a tab control's pages and what lies on them, status bars
  Rgb text = 0;       // captions and contents
  Rgb mutedText = 0;  // disabled controls
  Rgb caption = 0;    // group box titles, tabs not selected
  Rgb field = 0;      // edit, list and combo boxes
  // A push button's face is shaded from top to bottom, flat while pressed;
  // under the pointer it is shaded from the field colour to the pressed one.
  Rgb buttonTop = 0;
  Rgb buttonBottom = 0;
  Rgb buttonPressed = 0;
  Rgb buttonBorder = 0;
  // A push button's border under the pointer or with the focus; the selected
  // tab's top edge.
  Rgb focus = 0;
};

// Plays a WAV clip without waiting for it; the program passes its sound player.
using SoundOutput = std::function<void(std::span<const std::uint8_t> clip)>;

// The backend comes first, so that it is whole when the rules are given it.
class Win32WindowModel : private ui::WindowBackend, public ui::ContractWindowModel {
 public:
  // Must be made on the user-interface thread, the one that runs the message
  // loop. Without a sound output, playSound plays nothing; without a browser
  // factory, a browser is an empty pane.
  Win32WindowModel(const ui::HandlerTable& handlers,
                   std::function<std::span<const std::uint8_t>(ui::Asset)> assets, Seams seams = {},
                   SoundOutput sound = {}, BrowserFactory browsers = {});
  ~Win32WindowModel() override;
  Win32WindowModel(const Win32WindowModel&) = delete;
  Win32WindowModel& operator=(const Win32WindowModel&) = delete;

  void setSeams(Seams seams);

  // Draws every window, open or opened later, with `look` in place of the
  // system's colours. Another look replaces it.
  void setLook(const Look& look);

  // For tests and the program: the live windows, nullptr when not open, and
  // for a control on a page not shown yet (its window is made on the page's
  // first showing).
  HWND window(std::string_view window) const;
  HWND control(std::string_view window, std::string_view control) const;

  // Runs the message loop until the last window closes.
  void run();
  // Dispatches the messages waiting for this thread (dialog keys included:
  // Tab, Esc) and returns once there are none.
  void dispatchPending();
  // The one way every loop of the user-interface thread hands on a message:
  // the browser's accelerators, then the windows' dialog keys (Tab,
  // Shift-Tab, Esc as the window's rule says), then the window itself.
  void dispatch(MSG& msg);
  // As dispatch, for the waits nested in the program's loop (a fetch, a
  // pause), which the program gives it to. The program is busy then, so work
  // that only fills idle time (making the pages not shown yet) waits until
  // the loop runs again, and a fetch at start brings its text sooner.
  void dispatchInWait(MSG& msg);
  // Called when the last open window has gone, from inside whatever loop
  // dispatched its closing.
  void setLastWindowClosed(std::function<void()> closed);

  class Impl;

 private:
  void onUiThread(const std::function<void()>& fn) override;
  ui::Instance instance(std::string_view window) override;
  ui::Instance create(const ui::WindowDesc& window, bool modal) override;
  void bringForward(std::string_view window) override;
  void reportSizeChanges(std::string_view window) override;
  void runModal(std::string_view window) override;
  ui::Value readNative(std::string_view window, const ui::ControlDesc* control,
                       ui::Property p) override;
  void writeNative(std::string_view window, const ui::ControlDesc* control, ui::Property p,
                   const ui::Value& v) override;
  void setPartText(std::string_view window, const ui::ControlDesc& bar, int part,
                   std::string_view text) override;
  int itemCount(std::string_view window, const ui::ControlDesc& list) override;
  void appendItem(std::string_view window, const ui::ControlDesc& list,
                  std::string_view text) override;
  void removeItem(std::string_view window, const ui::ControlDesc& list, int index) override;
  ui::NativeHandle handleOf(std::string_view window, const ui::ControlDesc* control) override;
  int extentHeight(std::string_view window, const ui::ControlDesc& canvas,
                   std::string_view text) override;
  int showMessageBox(std::string_view text, ui::Buttons buttons) override;
  void startSound(std::span<const std::uint8_t> clip) override;
  [[noreturn]] void endProcess() override;
  // The control's native window, made now if it waits for its page.
  HWND madeControl(std::string_view window, std::string_view control);

  std::unique_ptr<Impl> impl_;
};

}  // namespace qinglan::ui::win32
