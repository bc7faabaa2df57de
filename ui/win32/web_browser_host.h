// The system's web-browser control (IWebBrowser2) hosted in a small OLE
// container: a child window of the browser's parent holds the control in
// place, and a sink of the control's events keeps its status text and answers
// its requests to open new windows.
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <exdisp.h>

#include <functional>
#include <memory>
#include <string_view>

#include "ui/win32/browser_control.h"
#include "ui/win32/owned_win32.h"

namespace qinglan::ui::win32 {

// Where a browser that cannot be made says so, once; the program's default
// writes the line to the standard error stream.
using BrowserLog = std::function<void(std::string_view line)>;

class WebBrowserHost;

// Makes the control in `parent` at `rect` (silent: the control shows no
// dialogs of its own). COM must be initialised on the calling thread
// (OleInitialize). nullptr, after one line to `log`, when the control
// cannot be made; the caller then shows an empty pane. `control` is the
// class to make: the system's browser unless a test says otherwise.
std::unique_ptr<WebBrowserHost> makeWebBrowser(HWND parent, RECT rect, BrowserLog log = {},
                                               const CLSID* control = nullptr);

// The factory the window model is given in the program.
BrowserFactory webBrowserFactory(BrowserLog log = {});

class WebBrowserHost final : public BrowserControl {
 public:
  ~WebBrowserHost() override;
  WebBrowserHost(const WebBrowserHost&) = delete;
  WebBrowserHost& operator=(const WebBrowserHost&) = delete;

  void navigate(std::string_view address) override;
  std::string address() const override;
  std::string statusText() const override;
  // A page asking for a new window runs the handler with statusText()
  // holding the address asked for (the link's); false cancels the new
  // window. The handler refusing it is what keeps the page in this browser:
  // it navigates here itself. Without a handler the new window opens.
  void setNewWindowHandler(std::function<bool()> handler) override;
  void resize(const RECT& rect) override;
  HWND window() const override;
  bool preTranslate(MSG& msg) override;

  // The sink the control reports its events to (DWebBrowserEvents2), as the
  // control sees it: tests fire events through it.
  IDispatch* events() const;

  class Site;

 private:
  friend std::unique_ptr<WebBrowserHost> makeWebBrowser(HWND, RECT, BrowserLog, const CLSID*);
  WebBrowserHost();

  OwnedWindow host_;
  ComPtr<Site> site_;
  ComPtr<IWebBrowser2> browser_;
  DWORD cookie_ = 0;  // of the event connection, 0 when none
};

}  // namespace qinglan::ui::win32
