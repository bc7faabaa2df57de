/*
 * Implements the Win32 window model, with the public class forwarding each backend call to Impl,
 * which owns the open windows by name, a message-only window for calls from other threads and the
 * message pump. Every loop here (run, modalLoop, dispatchPending, dispatchInWait) hands its
 * messages to Impl::pump. pump gives a hosted browser the first chance at a message, then focus
 * moves by Tab and the dialog keys, then plain dispatch. Reading or writing a property makes a
 * waiting control's native window first, unless its record can hold the value meanwhile. create
 * numbers each window it builds and starts the idle timer that makes the pages not shown yet.
 */
#include "ui/win32/win32_window_model.h"

// windows.h comes before the headers that build on it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "base/win32/colour.h"
#include "ui/descriptions.h"
#include "ui/timer_batch.h"
#include "ui/win32/canvas_banner_win32.h"
#include "ui/win32/model_impl_win32.h"
#include "ui/win32/text_win32.h"

namespace qinglan::ui::win32 {

// The thread id taken here is what onUiThread compares against, so construction must happen on the
// thread that runs the loop.
Win32WindowModel::Impl::Impl(const ui::HandlerTable& handlers,
                             std::function<std::span<const std::uint8_t>(ui::Asset)> assets,
                             Seams seams, SoundOutput sound, BrowserFactory browsers)
    : handlers_(handlers),
      assets_(std::move(assets)),
      seams_(std::move(seams)),
      sound_(std::move(sound)),
      browsers_(std::move(browsers)),
      uiThread_(GetCurrentThreadId()) {
  registerClasses();
  // Parented to HWND_MESSAGE, the call window is message-only and exists to receive kRunCall; if
  // it cannot be made, onUiThread runs every function on the calling thread.
  callWindow_.reset(CreateWindowExW(0, kCallClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr));
}

Win32WindowModel::Impl::~Impl() {
  // Cleared before anything is destroyed, so closing the windows below cannot run the last-window
  // callback.
  lastWindowClosed_ = nullptr;
  // The handles are copied first so the walk does not rely on windows_ staying unchanged while
  // windows are destroyed.
  std::vector<HWND> open;
  for (auto& [name, window] : windows_) open.push_back(window->hwnd);
  for (HWND hwnd : open) DestroyWindow(hwnd);
  // The fonts, brushes and the call window go with their owners, after the windows.
}

void Win32WindowModel::Impl::onUiThread(const std::function<void()>& fn) {
  // SendMessageW blocks until the UI thread has run the call, which is why passing the address of
  // the caller's function is enough.
  if (GetCurrentThreadId() == uiThread_ || !callWindow_)
    fn();
  else
    SendMessageW(callWindow_.get(), kRunCall, 0, reinterpret_cast<LPARAM>(&fn));
}

LiveWindow* Win32WindowModel::Impl::openWindow(std::string_view name) {
  auto it = windows_.find(name);
  // nullptr when no window of that name is open.
  return it == windows_.end() ? nullptr : it->second.get();
}

LiveControl* Win32WindowModel::Impl::openControl(std::string_view window,
                                                 std::string_view control) {
  LiveWindow* live = openWindow(window);
  return live ? live->find(control) : nullptr;
}

void Win32WindowModel::Impl::pump(MSG& msg) {
  // Messages without a window (thread messages) take no part in the dialog handling below.
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // Only windows of our class carry a LiveWindow in their user data.
  const bool ourClass = root && GetClassLongPtrW(root, GCW_ATOM) == windowClassAtom();
  LiveWindow* live = ourClass ? liveOf(root) : nullptr;
  // Windows of this class that belong to another model go straight to plain dispatch.
  const bool ours = live && live->model == this;
  if (ours && msg.hwnd != root) {
    for (auto& [name, control] : live->controls) {
      if (!control.browser) continue;
      HWND browser = control.browser->window();
      // The message is for the browser when it targets the browser's window or any window inside
      // it.
      if (!browser || (msg.hwnd != browser && !IsChild(browser, msg.hwnd))) continue;
      // True means the browser has consumed the message as one of its accelerators.
      if (control.browser->preTranslate(msg)) return;
      // Tab past the page's last link leaves the browser.
      if (moveFocusByTab(*live, msg)) return;
      // A browser's messages skip IsDialogMessageW, and the return keeps them from being
      // dispatched a second time below.
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      return;
    }
  }
  // Tab is tried first; IsDialogMessageW then handles the remaining dialog keys, and dispatches
  // the message itself when it returns true.
  if (ours && (moveFocusByTab(*live, msg) || IsDialogMessageW(root, &msg))) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// The other windows take no input until this one closes; messages keep being
// dispatched meanwhile.
void Win32WindowModel::Impl::modalLoop(std::string_view name, HWND hwnd) {
  placePending();
  // Only windows enabled now are recorded, so one already disabled, as by an outer modal loop,
  // stays disabled afterwards.
  std::vector<HWND> disabled;
  for (auto& [other, window] : windows_)
    if (window->hwnd != hwnd && IsWindowEnabled(window->hwnd)) {
      EnableWindow(window->hwnd, FALSE);
      disabled.push_back(window->hwnd);
    }
  // Both name and handle must match: a window opened under the same name after this one closed
  // ends the loop as well.
  auto stillOpen = [&] {
    LiveWindow* live = openWindow(name);
    return live && live->hwnd == hwnd;
  };
  MSG msg;
  while (stillOpen()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // A WM_QUIT taken here is posted again so the outer loop sees it and ends too; an error (-1)
      // just leaves this loop.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    pump(msg);
  }
  for (HWND other : disabled)
    if (IsWindow(other)) EnableWindow(other, TRUE);
}

void Win32WindowModel::Impl::windowGone(HWND hwnd) {
  // Erasing the entry destroys the LiveWindow that closing_ kept until its native window was gone.
  std::erase_if(closing_, [hwnd](const std::unique_ptr<LiveWindow>& w) { return w->hwnd == hwnd; });
}

// ---------------------------------------------------------------------------

Win32WindowModel::Win32WindowModel(const ui::HandlerTable& handlers,
                                   std::function<std::span<const std::uint8_t>(ui::Asset)> assets,
                                   Seams seams, SoundOutput sound, BrowserFactory browsers)
    : ui::ContractWindowModel(static_cast<ui::WindowBackend&>(*this), handlers),
      impl_(std::make_unique<Impl>(handlers, std::move(assets), std::move(seams), std::move(sound),
                                   std::move(browsers))) {}

// Defined here, where Impl is a complete type, as unique_ptr<Impl> requires.
Win32WindowModel::~Win32WindowModel() = default;

void Win32WindowModel::setSeams(Seams seams) {
  impl_->seams_ = std::move(seams);
}

void Win32WindowModel::setLook(const Look& look) {
  // Capturing look by reference holds because onUiThread returns only after the call has run.
  impl_->onUiThread([&] { impl_->setLook(look); });
}

HWND Win32WindowModel::window(std::string_view window) const {
  LiveWindow* live = impl_->openWindow(window);
  return live ? live->hwnd : nullptr;
}

HWND Win32WindowModel::control(std::string_view window, std::string_view control) const {
  LiveControl* live = impl_->openControl(window, control);
  return live ? live->hwnd : nullptr;
}

void Win32WindowModel::run() {
  MSG msg;
  while (!impl_->windows_.empty()) {
    // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop, and the quit is not
    // posted again.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return;
    impl_->pump(msg);
  }
}

void Win32WindowModel::dispatch(MSG& msg) {
  impl_->pump(msg);
}

void Win32WindowModel::dispatchInWait(MSG& msg) {
  struct Nested {
    int& depth;
    explicit Nested(int& d) : depth(++d) {}
    ~Nested() { --depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
  } nested(impl_->nestedWaits_);
  impl_->pump(msg);
}

void Win32WindowModel::setLastWindowClosed(std::function<void()> closed) {
  impl_->lastWindowClosed_ = std::move(closed);
}

void Win32WindowModel::dispatchPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Posted again before returning, so the loop that owns the thread still sees the quit.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    impl_->pump(msg);
  }
}

void Win32WindowModel::onUiThread(const std::function<void()>& fn) {
  impl_->onUiThread(fn);
}

ui::Instance Win32WindowModel::instance(std::string_view window) {
  LiveWindow* live = impl_->openWindow(window);
  return live ? live->instance : 0;
}

ui::Instance Win32WindowModel::create(const ui::WindowDesc& desc, bool) {
  std::unique_ptr<LiveWindow> built = impl_->buildWindow(desc);
  if (!built) return 0;
  HWND hwnd = built->hwnd;
  // Numbers start at 1 (made_ is incremented first), leaving 0 as what instance() returns for a
  // window not open.
  const ui::Instance made = built->instance = ++impl_->made_;
  impl_->windows_[std::string(desc.name)] = std::move(built);
  ShowWindow(hwnd, SW_SHOW);
  // The first tab stop takes the focus, as in a dialog.
  if (HWND first = nextTabStop(*impl_->openWindow(desc.name), nullptr, true)) focusTabStop(first);
  UpdateWindow(hwnd);
  // The pages not shown yet are made in idle time from now on (the timer's
  // message comes only when no other waits), so that a first visit finds
  // its page made; a page shown before that is made then.
  const auto& controls = impl_->openWindow(desc.name)->controls;
  // The timer starts only when the seam allows idle making and at least one control still waits
  // for its page.
  if (impl_->seams_.makePagesWhenIdle &&
      std::any_of(controls.begin(), controls.end(), [](const auto& c) { return c.second.waiting; }))
    SetTimer(hwnd, kMakeWaitingTimer, USER_TIMER_MINIMUM, nullptr);
  return made;
}

void Win32WindowModel::bringForward(std::string_view window) {
  // The window must be open.
  HWND hwnd = impl_->openWindow(window)->hwnd;
  // A minimised window is restored before it is brought to the foreground.
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
  SetActiveWindow(hwnd);
}

void Win32WindowModel::reportSizeChanges(std::string_view window) {
  impl_->openWindow(window)->reportSizes = true;
}

void Win32WindowModel::runModal(std::string_view window) {
  impl_->modalLoop(window, impl_->openWindow(window)->hwnd);
}

ui::Value Win32WindowModel::readNative(std::string_view window, const ui::ControlDesc* control,
                                       ui::Property p) {
  LiveWindow* live = impl_->openWindow(window);
  LiveControl* c = control ? live->find(control->name) : nullptr;
  // A control with a description but no record reads as an empty value.
  if (control && !c) return {};
  // The native window is made only when the waiting record cannot answer this property itself, so
  // a read from a page not shown yet usually leaves the page unmade.
  if (c && c->waiting && !holdsWhileWaiting(*c, p, nullptr)) impl_->makeNative(*live, *c);
  return readNativeProperty(*live, c, p);
}

void Win32WindowModel::writeNative(std::string_view window, const ui::ControlDesc* control,
                                   ui::Property p, const ui::Value& v) {
  LiveWindow* live = impl_->openWindow(window);
  LiveControl* c = control ? live->find(control->name) : nullptr;
  if (control && !c) return;
  if (c && c->waiting && !holdsWhileWaiting(*c, p, &v)) impl_->makeNative(*live, *c);
  writeNativeProperty(*impl_, *live, c, p, v);
}

HWND Win32WindowModel::madeControl(std::string_view window, std::string_view control) {
  LiveWindow* live = impl_->openWindow(window);
  LiveControl* c = live ? live->find(control) : nullptr;
  if (!c) return nullptr;
  // Made now whatever its page; makeNative does nothing for a control already made.
  impl_->makeNative(*live, *c);
  return c->hwnd;
}

void Win32WindowModel::setPartText(std::string_view window, const ui::ControlDesc& bar, int part,
                                   std::string_view text) {
  HWND hwnd = madeControl(window, bar.name);
  if (!hwnd) return;
  // The temporary wide string lives until the end of the full expression, which covers the call.
  SendMessageW(hwnd, SB_SETTEXTW, static_cast<WPARAM>(part),
               reinterpret_cast<LPARAM>(widen(text).c_str()));
  // Paints the new text at once rather than at the next WM_PAINT.
  UpdateWindow(hwnd);
}

int Win32WindowModel::itemCount(std::string_view window, const ui::ControlDesc& list) {
  HWND hwnd = madeControl(window, list.name);
  // 0 when the list has no record or its window could not be made.
  return hwnd ? static_cast<int>(SendMessageW(hwnd, LB_GETCOUNT, 0, 0)) : 0;
}

void Win32WindowModel::appendItem(std::string_view window, const ui::ControlDesc& list,
                                  std::string_view text) {
  if (HWND hwnd = madeControl(window, list.name))
    SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
}

void Win32WindowModel::removeItem(std::string_view window, const ui::ControlDesc& list, int index) {
  if (HWND hwnd = madeControl(window, list.name))
    SendMessageW(hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

ui::NativeHandle Win32WindowModel::handleOf(std::string_view window,
                                            const ui::ControlDesc* control) {
  HWND hwnd = control ? madeControl(window, control->name) : this->window(window);
  // The handle travels as an integer through uintptr_t.
  return static_cast<ui::NativeHandle>(reinterpret_cast<std::uintptr_t>(hwnd));
}

int Win32WindowModel::extentHeight(std::string_view window, const ui::ControlDesc& canvas,
                                   std::string_view text) {
  LiveControl* c = impl_->openControl(window, canvas.name);
  LiveWindow* live = impl_->openWindow(window);
  if (c) impl_->makeNative(*live, *c);
  if (!c || !c->hwnd) return 0;
  HDC dc = GetDC(c->hwnd);
  // The control's own font when set, or else the default font at the window's DPI; the old object
  // is selected back before the DC is released.
  HGDIOBJ old = SelectObject(dc, c->hfont ? c->hfont : impl_->font(ui::Font{}, live->dpi));
  const std::wstring wide = widen(text);
  SIZE extent{};
  TEXTMETRICW metrics{};
  int height = 0;
  // Empty text, or a failed measure, falls back to the font's line height.
  if (!wide.empty() &&
      GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent))
    height = extent.cy;
  else if (GetTextMetricsW(dc, &metrics))
    height = metrics.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(c->hwnd, dc);
  // Pixels are converted back to layout units at the window's DPI.
  return toUnits(height, live->dpi);
}

int Win32WindowModel::showMessageBox(std::string_view text, ui::Buttons buttons) {
  // The seam replaces the box entirely, without going to the UI thread.
  if (impl_->seams_.messageBox) return impl_->seams_.messageBox(text, buttons);
  int answer = ui::kOk;
  impl_->onUiThread([&] {
    impl_->placePending();
    // No owner; task-modal disables every window of the thread meanwhile.
    const UINT type = (buttons == ui::Buttons::OkCancel ? MB_OKCANCEL : MB_OK) | MB_TASKMODAL;
    const int result = MessageBoxW(nullptr, widen(text).c_str(), L"信息：", type);
    // Every answer but IDCANCEL counts as OK; Esc on an OK/Cancel box gives IDCANCEL.
    answer = result == IDCANCEL ? ui::kCancel : ui::kOk;
  });
  return answer;
}

void Win32WindowModel::startSound(std::span<const std::uint8_t> clip) {
  // Without a sound output the clip is dropped.
  if (impl_->sound_) impl_->sound_(clip);
}

void Win32WindowModel::endProcess() {
  if (impl_->seams_.endProgram) impl_->seams_.endProgram();
  ExitProcess(0);
}

}  // namespace qinglan::ui::win32
