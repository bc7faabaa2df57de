// A web-browser control on Win32 as the window model sees it. The window model
// asks a factory for one per browser record and talks to it only through this
// interface; the program's factory hosts the system's browser control, and
// without a factory a browser is an empty static pane.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qinglan::ui::win32 {

class BrowserControl {
 public:
  virtual ~BrowserControl() = default;

  // Starts a navigation to a UTF-8 address and returns at once.
  virtual void navigate(std::string_view address) = 0;
  // The address of the page shown (UTF-8): it changes once a navigation commits.
  virtual std::string address() const = 0;
  // The browser's status text (UTF-8); before a new window opens it holds the
  // requested address.
  virtual std::string statusText() const = 0;
  // Runs before a page opens a new window, with statusText() already holding
  // the requested address; false refuses the new window.
  virtual void setNewWindowHandler(std::function<bool()> handler) = 0;
  // Moves and sizes the control within its parent's client area.
  virtual void resize(const RECT& rect) = 0;
  // The control's own top-level child window, nullptr when it has none.
  virtual HWND window() const = 0;
  // Offered every message for the control's windows before anything else
  // sees it (keys for the page's accelerators); true when the control took
  // it. The dialog keys never reach a browser's messages: Esc in a page never
  // closes its window, and Tab leaves the browser only when the page has not
  // taken it (past its last link).
  virtual bool preTranslate(MSG& msg) {
    (void)msg;
    return false;
  }
};

// Makes the browser control of one record: parent is the window (or page)
// that holds it, rect its place in the parent's client coordinates. nullptr
// when no browser can be made; the model then shows an empty pane.
using BrowserFactory = std::function<std::unique_ptr<BrowserControl>(HWND parent, RECT rect)>;

}  // namespace qinglan::ui::win32
