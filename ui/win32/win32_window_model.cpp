#include "ui/win32/win32_window_model.h"

// windows.h comes before the headers that build on it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "ui/descriptions.h"
#include "ui/timer_batch.h"
#include "ui/win32/model_impl_win32.h"
#include "ui/win32/text_win32.h"

namespace qinglan::ui::win32 {

namespace {

constexpr const wchar_t* kCallClass = L"QinglanCall";
constexpr UINT kRunCall = WM_APP + 1;
constexpr COLORREF kLinkColour = RGB(0, 0, 255);
constexpr COLORREF kLinkHoverColour = RGB(255, 0, 0);

COLORREF colorRef(Rgb rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

LiveWindow* liveOf(HWND hwnd) {
  return reinterpret_cast<LiveWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<LiveWindow*>(create->lpCreateParams)->hwnd = hwnd;
  }
  LiveWindow* live = liveOf(hwnd);
  if (!live || !live->model) return DefWindowProcW(hwnd, msg, wp, lp);
  return live->model->windowMessage(*live, msg, wp, lp);
}

// A canvas passes its children's notifications and colour questions on to
// its window, which answers for every control. It keeps the font it is given.
LRESULT CALLBACK canvasProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFONT:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wp));
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    case WM_ERASEBKGND: {
      // Its ground is what its window answers for it, as for any control.
      const auto ground = reinterpret_cast<HBRUSH>(SendMessageW(
          GetAncestor(hwnd, GA_ROOT), WM_CTLCOLORSTATIC, wp, reinterpret_cast<LPARAM>(hwnd)));
      if (!ground) return DefWindowProcW(hwnd, msg, wp, lp);
      RECT area{};
      GetClientRect(hwnd, &area);
      FillRect(reinterpret_cast<HDC>(wp), &area, ground);
      return 1;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT CALLBACK callProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunCall) {
    (*reinterpret_cast<const std::function<void()>*>(lp))();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

ATOM windowClassAtom = 0;

void registerClasses() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window{};
    window.cbSize = sizeof(window);
    window.lpfnWndProc = windowProc;
    window.hInstance = instance;
    window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    window.lpszClassName = kWindowClass;
    windowClassAtom = RegisterClassExW(&window);
    WNDCLASSEXW canvas = window;
    canvas.lpfnWndProc = canvasProc;
    canvas.lpszClassName = kCanvasClass;
    RegisterClassExW(&canvas);
    WNDCLASSEXW call{};
    call.cbSize = sizeof(call);
    call.lpfnWndProc = callProc;
    call.hInstance = instance;
    call.lpszClassName = kCallClass;
    RegisterClassExW(&call);
    return true;
  }();
  (void)registered;
}

HCURSOR standardCursor(const ControlDesc& d) {
  const wchar_t* shape = IDC_ARROW;
  switch (d.pointer) {
    case Pointer::Hand:
      shape = IDC_HAND;
      break;
    case Pointer::SizeAll:
      shape = IDC_SIZEALL;
      break;
    case Pointer::Unavailable:
      shape = IDC_NO;
      break;
    case Pointer::ArrowWait:
      shape = IDC_APPSTARTING;
      break;
    case Pointer::Arrow:
      if (d.kind == Kind::HyperlinkLabel) shape = IDC_HAND;
      break;
  }
  return LoadCursorW(nullptr, shape);
}

}  // namespace

LRESULT CALLBACK controlSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                     DWORD_PTR data) {
  auto* live = reinterpret_cast<LiveWindow*>(data);
  LiveControl* control = live ? live->findById(static_cast<UINT>(id)) : nullptr;
  if (!control || !live->model) return DefSubclassProc(hwnd, msg, wp, lp);
  return live->model->controlMessage(*live, *control, hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------------------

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
  callWindow_ = CreateWindowExW(0, kCallClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
}

Win32WindowModel::Impl::~Impl() {
  std::vector<HWND> open;
  for (auto& [name, window] : windows_) open.push_back(window->hwnd);
  for (HWND hwnd : open) DestroyWindow(hwnd);
  if (callWindow_) DestroyWindow(callWindow_);
  for (auto& [key, font] : fonts_) DeleteObject(font);
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
  for (auto& [colour, brush] : lookBrushes_) DeleteObject(brush);
}

void Win32WindowModel::Impl::onUiThread(const std::function<void()>& fn) {
  if (GetCurrentThreadId() == uiThread_ || !callWindow_)
    fn();
  else
    SendMessageW(callWindow_, kRunCall, 0, reinterpret_cast<LPARAM>(&fn));
}

LiveWindow* Win32WindowModel::Impl::openWindow(std::string_view name) {
  auto it = windows_.find(name);
  return it == windows_.end() ? nullptr : it->second.get();
}

LiveControl* Win32WindowModel::Impl::openControl(std::string_view window,
                                                 std::string_view control) {
  LiveWindow* live = openWindow(window);
  return live ? live->find(control) : nullptr;
}

void Win32WindowModel::Impl::pump(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // Only windows of our class carry a LiveWindow in their user data.
  const bool ourClass = root && GetClassLongPtrW(root, GCW_ATOM) == windowClassAtom;
  LiveWindow* live = ourClass ? liveOf(root) : nullptr;
  const bool ours = live && live->model == this;
  if (ours && msg.hwnd != root) {
    for (auto& [name, control] : live->controls) {
      if (!control.browser) continue;
      HWND browser = control.browser->window();
      if (!browser || (msg.hwnd != browser && !IsChild(browser, msg.hwnd))) continue;
      if (control.browser->preTranslate(msg)) return;
      // Tab past the page's last link leaves the browser.
      if (moveFocusByTab(*live, msg)) return;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      return;
    }
  }
  if (ours && (moveFocusByTab(*live, msg) || IsDialogMessageW(root, &msg))) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// The other windows take no input until this one closes; messages keep being
// dispatched meanwhile.
void Win32WindowModel::Impl::modalLoop(std::string_view name, HWND hwnd) {
  placePending();
  std::vector<HWND> disabled;
  for (auto& [other, window] : windows_)
    if (window->hwnd != hwnd && IsWindowEnabled(window->hwnd)) {
      EnableWindow(window->hwnd, FALSE);
      disabled.push_back(window->hwnd);
    }
  auto stillOpen = [&] {
    LiveWindow* live = openWindow(name);
    return live && live->hwnd == hwnd;
  };
  MSG msg;
  while (stillOpen()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    pump(msg);
  }
  for (HWND other : disabled)
    if (IsWindow(other)) EnableWindow(other, TRUE);
}

void Win32WindowModel::Impl::setTimer(LiveWindow& window, LiveControl& timer, int intervalMs) {
  timer.intervalMs = std::max(0, intervalMs);
  timer.timerStart = ++timerStarts_;
  if (timer.intervalMs == 0) {
    KillTimer(window.hwnd, timer.id);
    return;
  }
  // Reads give the interval written; the system wakes once per batch.
  timer.ticksPerWake = ui::ticksPerWake(timer.intervalMs);
  SetTimer(window.hwnd, timer.id, static_cast<UINT>(timer.intervalMs * timer.ticksPerWake),
           nullptr);
}

void Win32WindowModel::Impl::runTicks(LiveWindow& window, LiveControl& timer) {
  struct Batch {
    explicit Batch(Impl& impl) : impl(impl) { ++impl.batchesRunning_; }
    ~Batch() {
      // A batch nested in a tick's message loop shows the outer one's moves
      // so far as well.
      --impl.batchesRunning_;
      impl.placePending();
    }
    Impl& impl;
  } running(*this);
  // A tick may stop or restart its timer, or close its window (which frees
  // `window` and `timer`): what is left of the batch is not run then.
  const std::string_view name = window.desc->name;
  const HWND hwnd = window.hwnd;
  const UINT id = timer.id;
  const unsigned start = timer.timerStart;
  const std::vector<Binding>& events = timer.desc->events;
  const int ticks = timer.ticksPerWake;
  for (int i = 0; i < ticks; ++i) {
    fire(events, Event::Tick);
    LiveWindow* live = openWindow(name);
    LiveControl* still = live && live->hwnd == hwnd ? live->findById(id) : nullptr;
    if (!still || still->timerStart != start) return;
  }
}

void Win32WindowModel::Impl::placeMoved(LiveWindow& window, LiveControl& control,
                                        bool withContents) {
  if (batchesRunning_ == 0) {
    if (withContents)
      placeAll(window);
    else
      placeControl(window, control);
    return;
  }
  // Only where the batch leaves it is worth a move of the native control:
  // each move is a trip through the window system and a repaint.
  const Pending moved{window.hwnd, window.desc->name, control.id, withContents};
  const bool known = std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
    return p.window == moved.window && p.control == moved.control;
  });
  if (!known) pending_.push_back(moved);
}

void Win32WindowModel::Impl::placePending() {
  for (const Pending& moved : std::exchange(pending_, {})) {
    LiveWindow* live = openWindow(moved.windowName);
    if (!live || live->hwnd != moved.window) continue;
    LiveControl* control = live->findById(moved.control);
    if (!control) continue;
    if (moved.withContents)
      placeAll(*live);
    else
      placeControl(*live, *control);
  }
}

void Win32WindowModel::Impl::windowGone(HWND hwnd) {
  std::erase_if(closing_, [hwnd](const std::unique_ptr<LiveWindow>& w) { return w->hwnd == hwnd; });
}

LRESULT Win32WindowModel::Impl::windowMessage(LiveWindow& window, UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = window.hwnd;
  switch (msg) {
    case WM_COMMAND: {
      const UINT id = LOWORD(wp);
      const UINT code = HIWORD(wp);
      if (lp == 0) {
        // Esc, as the dialog keys report it, closes the window like its close button.
        if (id == IDCANCEL && window.desc->escCloses) PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      LiveControl* control = window.findById(id);
      if (!control || code != BN_CLICKED) break;
      const ControlDesc& d = *control->desc;
      if (d.kind == Kind::RadioButton) {
        // Radio buttons of one container form a group.
        for (auto& [name, other] : window.controls)
          if (other.desc->kind == Kind::RadioButton && other.hwnd &&
              other.desc->parent == d.parent && other.desc->page == d.page)
            setChecked(other, &other == control);
      }
      if (d.kind == Kind::PushButton || d.kind == Kind::CheckBox) fire(d.events, Event::Clicked);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header->code == TCN_SELCHANGE) updateVisibility(window);
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      LiveControl* control = lp ? window.findByHwnd(reinterpret_cast<HWND>(lp)) : nullptr;
      if (!control || control->desc->kind != Kind::Slider) break;
      const auto position = static_cast<int>(SendMessageW(control->hwnd, TBM_GETPOS, 0, 0));
      if (position == control->sliderPosition) return 0;
      control->sliderPosition = position;
      fire(control->desc->events, Event::PositionChanged);
      return 0;
    }
    case WM_TIMER: {
      LiveControl* control = window.findById(static_cast<UINT>(wp));
      if (control && control->desc->kind == Kind::Timer && control->intervalMs > 0)
        runTicks(window, *control);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      const auto child = reinterpret_cast<HWND>(lp);
      LiveControl* control = window.findByHwnd(child);
      // A combo box's edit box and drop-down list ask for the combo box.
      if (!control && child) control = window.findByHwnd(GetParent(child));
      if (!control) break;
      const ControlDesc& d = *control->desc;
      const bool link = d.kind == Kind::HyperlinkLabel;
      if (!d.textColor && !d.backColor && !link && !look_) break;
      auto dc = reinterpret_cast<HDC>(wp);
      LRESULT answer = 0;
      if (look_) answer = lookColours(window, *control, dc);
      if (d.textColor)
        SetTextColor(dc, colorRef(*d.textColor));
      else if (link)
        SetTextColor(dc, control->hover ? kLinkHoverColour : kLinkColour);
      if (answer) return answer;
      if (d.backColor) {
        SetBkColor(dc, colorRef(*d.backColor));
        return reinterpret_cast<LRESULT>(brush(*d.backColor));
      }
      const int system =
          msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE;
      SetBkColor(dc, GetSysColor(system));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(system));
    }
    case WM_ERASEBKGND: {
      if (!look_) break;
      RECT area{};
      GetClientRect(hwnd, &area);
      FillRect(reinterpret_cast<HDC>(wp), &area, lookBrushes_.at(look_->window));
      return 1;
    }
    case WM_SETCURSOR: {
      LiveControl* control = window.findByHwnd(reinterpret_cast<HWND>(wp));
      if (!control || LOWORD(lp) != HTCLIENT) break;
      HCURSOR cursor = control->cursor;
      if (!cursor)
        cursor = control->arrow ? LoadCursorW(nullptr, IDC_ARROW) : standardCursor(*control->desc);
      SetCursor(cursor);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      LiveControl* control = window.findByHwnd(item->hwndItem);
      if (!control) break;
      if (item->CtlType == ODT_BUTTON && control->desc->kind == Kind::PushButton) {
        if (look_) drawButton(window, *control, *item);
        return TRUE;
      }
      if (item->CtlType == ODT_TAB && control->desc->kind == Kind::TabControl) {
        if (look_) drawTab(window, *control, *item);
        return TRUE;
      }
      FillRect(item->hDC, &item->rcItem, ground(window, *control->desc).brush);
      if (control->image) DrawIconEx(item->hDC, 0, 0, control->image, 0, 0, 0, nullptr, DI_NORMAL);
      return TRUE;
    }
    case WM_SIZE: {
      if (wp == SIZE_MINIMIZED) break;
      dockStatusBars(window);
      const SIZE client{LOWORD(lp), HIWORD(lp)};
      const bool changed = client.cx != window.client.cx || client.cy != window.client.cy;
      window.client = client;
      if (changed && window.reportSizes) fire(window.desc->events, Event::SizeChanged);
      return 0;
    }
    case WM_ACTIVATE: {
      // The focus comes back to the control that had it, as in a dialog.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) window.focus = focus;
        break;
      }
      if (window.focus && IsWindow(window.focus) && IsChild(hwnd, window.focus) &&
          IsWindowVisible(window.focus) && IsWindowEnabled(window.focus)) {
        SetFocus(window.focus);
        return 0;
      }
      break;
    }
    case WM_DPICHANGED:
      changeDpi(window, HIWORD(wp), reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: {
      // From here on the window counts as closed: no tick reaches it and its
      // controls read as empty. Browsers go while their windows still exist.
      for (auto& [name, control] : window.controls) {
        if (control.desc->kind == Kind::Timer && control.intervalMs > 0)
          KillTimer(hwnd, control.id);
        control.browser.reset();
      }
      auto it = windows_.find(window.desc->name);
      if (it != windows_.end() && it->second.get() == &window) {
        closing_.push_back(std::move(it->second));
        windows_.erase(it);
      }
      return 0;
    }
    case WM_NCDESTROY: {
      for (auto& [name, control] : window.controls) {
        if (control.cursor) DestroyCursor(control.cursor);
        if (control.image) DestroyIcon(control.image);
        control.cursor = nullptr;
        control.image = nullptr;
      }
      if (window.icon) DestroyIcon(window.icon);
      window.icon = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      const LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
      windowGone(hwnd);
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32WindowModel::Impl::controlMessage(LiveWindow& window, LiveControl& control, HWND hwnd,
                                               UINT msg, WPARAM wp, LPARAM lp) {
  const ControlDesc& d = *control.desc;
  if (msg == WM_LBUTTONDOWN) {
    const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    fire(d.events, Event::LeftButtonPressed);
    return result;
  }
  if (msg == WM_LBUTTONUP && d.kind == Kind::PictureBox) {
    const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    fire(d.events, Event::LeftButtonReleased);
    return result;
  }
  if ((d.kind == Kind::HyperlinkLabel || d.kind == Kind::PushButton) &&
      (msg == WM_MOUSEMOVE || msg == WM_MOUSELEAVE)) {
    // Link colours: red while the pointer is over the link; a push button in
    // a skin lights up.
    const bool over = msg == WM_MOUSEMOVE;
    if (over != control.hover) {
      control.hover = over;
      if (over) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
    }
  }
  if (msg == WM_PAINT && d.kind == Kind::GroupBox) {
    // A group box draws only its frame and caption, and the window clips its
    // children away when it paints: the ground is filled here first, under
    // the controls the group box holds (which it does not paint over).
    RECT area{};
    GetClientRect(hwnd, &area);
    HDC dc = GetDC(hwnd);
    FillRect(dc, &area, ground(window, d).brush);
    ReleaseDC(hwnd, dc);
  }
  if (msg == WM_PAINT && d.kind == Kind::TabControl) {
    const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    fillPage(control);
    return result;
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, controlSubclassProc, control.id);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------------------

Win32WindowModel::Win32WindowModel(const ui::HandlerTable& handlers,
                                   std::function<std::span<const std::uint8_t>(ui::Asset)> assets,
                                   Seams seams, SoundOutput sound, BrowserFactory browsers)
    : impl_(std::make_unique<Impl>(handlers, std::move(assets), std::move(seams), std::move(sound),
                                   std::move(browsers))) {}

Win32WindowModel::~Win32WindowModel() = default;

void Win32WindowModel::setSeams(Seams seams) {
  impl_->seams_ = std::move(seams);
}

void Win32WindowModel::setLook(const Look& look) {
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
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return;
    impl_->pump(msg);
  }
}

void Win32WindowModel::dispatchPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    impl_->pump(msg);
  }
}

bool Win32WindowModel::loadWindow(std::string_view name, bool modal) {
  bool open = false;
  impl_->onUiThread([&] {
    if (LiveWindow* live = impl_->openWindow(name)) {
      // No second instance and no second created: bring the open one forward.
      if (IsIconic(live->hwnd)) ShowWindow(live->hwnd, SW_RESTORE);
      SetForegroundWindow(live->hwnd);
      SetActiveWindow(live->hwnd);
      open = true;
      return;
    }
    const WindowDesc* desc = findWindowDescription(name);
    if (!desc) return;
    std::unique_ptr<LiveWindow> built = impl_->buildWindow(*desc);
    if (!built) return;
    HWND hwnd = built->hwnd;
    const WindowDesc& d = *built->desc;
    impl_->windows_[std::string(name)] = std::move(built);
    ShowWindow(hwnd, SW_SHOW);
    // The first tab stop takes the focus, as in a dialog.
    if (HWND first = nextTabStop(*impl_->openWindow(name), nullptr, true)) focusTabStop(first);
    UpdateWindow(hwnd);
    auto stillOpen = [&] {
      LiveWindow* live = impl_->openWindow(name);
      return live && live->hwnd == hwnd ? live : nullptr;
    };
    impl_->fire(d.events, Event::Created);
    if (!stillOpen()) return;
    impl_->fire(d.events, Event::SizeChanged);
    if (LiveWindow* live = stillOpen()) live->reportSizes = true;
    if (modal && stillOpen()) impl_->modalLoop(name, hwnd);
    open = stillOpen() != nullptr;
  });
  return open;
}

namespace {

bool isRectProperty(Property p) {
  return p == Property::Left || p == Property::Top || p == Property::Width || p == Property::Height;
}

ui::Value number(long long n) {
  return static_cast<std::int64_t>(n);
}

// Every item followed by a line feed, so an empty item still counts.
std::string listItems(HWND list) {
  std::string items;
  const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
    items += narrow(text) + "\n";
  }
  return items;
}

bool hasCaption(Kind kind) {
  switch (kind) {
    case Kind::Label:
    case Kind::HyperlinkLabel:
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::GroupBox:
      return true;
    default:
      return false;
  }
}

ui::Value readWindow(LiveWindow& window, Property p) {
  RECT outer{};
  GetWindowRect(window.hwnd, &outer);
  RECT client{};
  GetClientRect(window.hwnd, &client);
  // Width and height are the client size plus the layouts' frame, so that
  // what a handler reads and writes agrees with the descriptions whatever
  // frame the system draws.
  const LayoutFrame frame = layoutFrame(window.desc->border);
  switch (p) {
    case Property::Caption:
      return windowText(window.hwnd);
    case Property::Left:
      return number(toUnits(outer.left, window.dpi));
    case Property::Top:
      return number(toUnits(outer.top, window.dpi));
    case Property::Width:
      return number(toUnits(client.right, window.dpi) + 2 * frame.border);
    case Property::Height:
      return number(toUnits(client.bottom, window.dpi) + 2 * frame.border + frame.caption);
    default:
      return {};
  }
}

void writeWindow(Win32WindowModel::Impl& impl, LiveWindow& window, Property p, const ui::Value& v) {
  if (p == Property::Caption) {
    if (const auto* text = std::get_if<std::string>(&v))
      SetWindowTextW(window.hwnd, widen(*text).c_str());
    return;
  }
  const auto* n = std::get_if<std::int64_t>(&v);
  if (!n || !isRectProperty(p)) return;
  const int value = static_cast<int>(std::clamp<std::int64_t>(*n, -1000000, 1000000));
  RECT outer{};
  GetWindowRect(window.hwnd, &outer);
  if (p == Property::Left || p == Property::Top) {
    const int x = p == Property::Left ? toPixels(value, window.dpi) : outer.left;
    const int y = p == Property::Top ? toPixels(value, window.dpi) : outer.top;
    SetWindowPos(window.hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const ui::Value width = readWindow(window, Property::Width);
  const ui::Value height = readWindow(window, Property::Height);
  const int w = p == Property::Width ? value : static_cast<int>(std::get<std::int64_t>(width));
  const int h = p == Property::Height ? value : static_cast<int>(std::get<std::int64_t>(height));
  impl.setClientSize(window, impl.clientSizeFor(*window.desc, w, h));
}

ui::Value readControl(LiveControl& c, Property p) {
  const ControlDesc& d = *c.desc;
  HWND h = c.hwnd;
  switch (p) {
    case Property::Left:
      return number(c.rect.left);
    case Property::Top:
      return number(c.rect.top);
    case Property::Width:
      return number(c.rect.right - c.rect.left);
    case Property::Height:
      return number(c.rect.bottom - c.rect.top);
    case Property::Caption:
      return hasCaption(d.kind) && h ? ui::Value(windowText(h)) : ui::Value{};
    case Property::Content:
      if ((d.kind == Kind::EditBox || d.kind == Kind::ComboBox) && h) return windowText(h);
      return {};
    case Property::Font:
      return c.font;
    case Property::Checked:
      if ((d.kind == Kind::CheckBox || d.kind == Kind::RadioButton) && h)
        return SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
      return {};
    case Property::Picture:
      return d.kind == Kind::PictureBox ? ui::Value(c.picture) : ui::Value{};
    case Property::MousePointer:
      return c.pointer;
    case Property::Position:
      if (d.kind == Kind::Slider && h) return number(SendMessageW(h, TBM_GETPOS, 0, 0));
      return {};
    case Property::Interval:
      return d.kind == Kind::Timer ? number(c.intervalMs) : ui::Value{};
    case Property::Selection:
      if (d.kind == Kind::ListBox && h) {
        const auto index = SendMessageW(h, LB_GETCURSEL, 0, 0);
        return number(index == LB_ERR ? -1 : index);
      }
      if (d.kind == Kind::ComboBox && h) {
        const auto index = SendMessageW(h, CB_GETCURSEL, 0, 0);
        return number(index == CB_ERR ? -1 : index);
      }
      return {};
    case Property::Items:
      return d.kind == Kind::ListBox && h ? ui::Value(listItems(h)) : ui::Value{};
    case Property::Address:
      return c.browser ? ui::Value(c.browser->address()) : ui::Value{};
    case Property::StatusText:
      return c.browser ? ui::Value(c.browser->statusText()) : ui::Value{};
  }
  return {};
}

bool isDefaultPointer(const ui::Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

void writeText(LiveControl& c, Property p, const std::string& text) {
  const ControlDesc& d = *c.desc;
  if (p == Property::Address) {
    if (c.browser) c.browser->navigate(text);
    return;
  }
  if (!c.hwnd) return;
  if (p == Property::Caption && hasCaption(d.kind)) {
    SetWindowTextW(c.hwnd, widen(text).c_str());
  } else if (p == Property::Content && d.kind == Kind::EditBox) {
    SetWindowTextW(c.hwnd, widen(d.multiLine ? withWindowsLineBreaks(text) : text).c_str());
  } else if (p == Property::Content && d.kind == Kind::ComboBox && d.editable) {
    SetWindowTextW(c.hwnd, widen(text).c_str());
  } else {
    return;
  }
  // Handlers that wait without dispatching still show what they wrote.
  UpdateWindow(c.hwnd);
}

void writeNumber(Win32WindowModel::Impl& impl, LiveWindow& window, LiveControl& c, Property p,
                 std::int64_t n64) {
  const ControlDesc& d = *c.desc;
  const int n = static_cast<int>(std::clamp<std::int64_t>(n64, -1000000, 1000000));
  if (isRectProperty(p)) {
    switch (p) {
      case Property::Left:
        OffsetRect(&c.rect, n - c.rect.left, 0);
        break;
      case Property::Top:
        OffsetRect(&c.rect, 0, n - c.rect.top);
        break;
      case Property::Width:
        c.rect.right = c.rect.left + std::max(0, n);
        break;
      default:
        c.rect.bottom = c.rect.top + std::max(0, n);
        break;
    }
    // A container carries what it holds.
    impl.placeMoved(window, c, d.kind == Kind::GroupBox || d.kind == Kind::TabControl);
    return;
  }
  switch (p) {
    case Property::Position:
      if (d.kind == Kind::Slider && c.hwnd) {
        // Only the user's moves raise position changed.
        SendMessageW(c.hwnd, TBM_SETPOS, TRUE, n);
        c.sliderPosition = static_cast<int>(SendMessageW(c.hwnd, TBM_GETPOS, 0, 0));
      }
      break;
    case Property::Interval:
      if (d.kind == Kind::Timer) {
        impl.setTimer(window, c, n);
      }
      break;
    case Property::Selection:
      // -1 clears the selection; an index past the items changes nothing.
      if (d.kind == Kind::ListBox && c.hwnd) {
        const auto count = SendMessageW(c.hwnd, LB_GETCOUNT, 0, 0);
        if (n >= -1 && n < count) SendMessageW(c.hwnd, LB_SETCURSEL, static_cast<WPARAM>(n), 0);
      } else if (d.kind == Kind::ComboBox && c.hwnd) {
        const auto count = SendMessageW(c.hwnd, CB_GETCOUNT, 0, 0);
        if (n >= -1 && n < count) SendMessageW(c.hwnd, CB_SETCURSEL, static_cast<WPARAM>(n), 0);
      }
      break;
    default:
      break;
  }
}

void writeControl(Win32WindowModel::Impl& impl, LiveWindow& window, LiveControl& c, Property p,
                  const ui::Value& v) {
  const ControlDesc& d = *c.desc;
  if (const auto* text = std::get_if<std::string>(&v)) return writeText(c, p, *text);
  if (const auto* font = std::get_if<ui::Font>(&v)) {
    if (p == Property::Font) impl.setFont(c, *font, window.dpi);
    return;
  }
  if (const auto* bytes = std::get_if<ui::Bytes>(&v)) {
    if (p == Property::Picture && d.kind == Kind::PictureBox) impl.setPicture(c, *bytes);
    if (p == Property::MousePointer) {
      // Zero bytes restore the arrow; unreadable bytes change nothing.
      HCURSOR cursor = nullptr;
      if (!isDefaultPointer(*bytes)) {
        cursor = iconFromFile(*bytes, true, GetSystemMetrics(SM_CXCURSOR));
        if (!cursor) return;
      }
      if (c.cursor) DestroyCursor(c.cursor);
      c.cursor = cursor;
      c.arrow = cursor == nullptr;
      c.pointer = *bytes;
      POINT at{};
      GetCursorPos(&at);
      if (c.hwnd && WindowFromPoint(at) == c.hwnd)
        SetCursor(cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW));
    }
    return;
  }
  if (const auto* on = std::get_if<bool>(&v)) {
    // Only the user's changes raise clicked: BM_SETCHECK sends no notification.
    if (p == Property::Checked && c.hwnd &&
        (d.kind == Kind::CheckBox || d.kind == Kind::RadioButton))
      setChecked(c, *on);
    return;
  }
  if (const auto* n = std::get_if<std::int64_t>(&v)) writeNumber(impl, window, c, p, *n);
}

}  // namespace

ui::Value Win32WindowModel::read(std::string_view window, std::string_view control,
                                 ui::Property p) {
  ui::Value value;
  impl_->onUiThread([&] {
    LiveWindow* live = impl_->openWindow(window);
    if (!live) return;
    if (control.empty()) {
      value = readWindow(*live, p);
    } else if (LiveControl* c = live->find(control)) {
      value = readControl(*c, p);
    }
  });
  return value;
}

void Win32WindowModel::write(std::string_view window, std::string_view control, ui::Property p,
                             const ui::Value& v) {
  impl_->onUiThread([&] {
    LiveWindow* live = impl_->openWindow(window);
    if (!live) return;
    if (control.empty()) {
      writeWindow(*impl_, *live, p, v);
    } else if (LiveControl* c = live->find(control)) {
      writeControl(*impl_, *live, *c, p, v);
    }
  });
}

void Win32WindowModel::setStatusText(std::string_view window, std::string_view statusBar, int part,
                                     std::string_view text) {
  impl_->onUiThread([&] {
    LiveControl* c = impl_->openControl(window, statusBar);
    if (!c || !c->hwnd || c->desc->kind != Kind::StatusBar) return;
    if (part < 0 || part >= static_cast<int>(c->desc->parts.size())) return;
    SendMessageW(c->hwnd, SB_SETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(widen(text).c_str()));
    UpdateWindow(c->hwnd);
  });
}

int Win32WindowModel::messageBox(std::string_view text, ui::Buttons buttons) {
  if (impl_->seams_.messageBox) return impl_->seams_.messageBox(text, buttons);
  int answer = ui::kOk;
  impl_->onUiThread([&] {
    impl_->placePending();
    // No owner; task-modal disables every window of the thread meanwhile.
    const UINT type = (buttons == ui::Buttons::OkCancel ? MB_OKCANCEL : MB_OK) | MB_TASKMODAL;
    const int result = MessageBoxW(nullptr, widen(text).c_str(), L"信息：", type);
    answer = result == IDCANCEL ? ui::kCancel : ui::kOk;
  });
  return answer;
}

void Win32WindowModel::playSound(std::span<const std::uint8_t> clip) {
  if (impl_->sound_) impl_->sound_(clip);
}

void Win32WindowModel::addListItem(std::string_view window, std::string_view listBox,
                                   std::string_view text) {
  impl_->onUiThread([&] {
    LiveControl* c = impl_->openControl(window, listBox);
    if (c && c->hwnd && c->desc->kind == Kind::ListBox)
      SendMessageW(c->hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
  });
}

void Win32WindowModel::deleteListItem(std::string_view window, std::string_view listBox,
                                      int index) {
  impl_->onUiThread([&] {
    LiveControl* c = impl_->openControl(window, listBox);
    if (c && c->hwnd && c->desc->kind == Kind::ListBox && index >= 0)
      SendMessageW(c->hwnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  });
}

ui::NativeHandle Win32WindowModel::nativeHandle(std::string_view window, std::string_view control) {
  ui::NativeHandle handle = 0;
  impl_->onUiThread([&] {
    HWND hwnd = control.empty() ? this->window(window) : this->control(window, control);
    handle = static_cast<ui::NativeHandle>(reinterpret_cast<std::uintptr_t>(hwnd));
  });
  return handle;
}

void Win32WindowModel::endProgram() {
  if (impl_->seams_.endProgram) impl_->seams_.endProgram();
  ExitProcess(0);
}

int Win32WindowModel::textHeight(std::string_view window, std::string_view canvas,
                                 std::string_view text) {
  int height = 0;
  impl_->onUiThread([&] {
    LiveWindow* live = impl_->openWindow(window);
    LiveControl* c = live ? live->find(canvas) : nullptr;
    if (!c || !c->hwnd) return;
    HDC dc = GetDC(c->hwnd);
    HGDIOBJ old = SelectObject(dc, c->hfont ? c->hfont : impl_->font(ui::Font{}, live->dpi));
    const std::wstring wide = widen(text);
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!wide.empty() &&
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent))
      height = extent.cy;
    else if (GetTextMetricsW(dc, &metrics))
      height = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(c->hwnd, dc);
    height = toUnits(height, live->dpi);
  });
  return height;
}

}  // namespace qinglan::ui::win32
