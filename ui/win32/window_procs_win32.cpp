// The window classes of the model and their procedures: windows, canvases,
// the message-only window that runs other threads' calls, and the classes the
// controls that answer messages of their own are made from (mouse events,
// link colours, painting).
// windows.h comes before the headers that build on it.
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <unordered_map>

#include "ui/win32/model_impl_win32.h"

namespace qinglan::ui::win32 {

namespace {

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
  if (msg == WM_PAINT || msg == WM_TIMER || msg == WM_ERASEBKGND || msg == WM_SIZE) {
    // It paints itself and its label from its strip (canvas_banner_win32.h).
    LiveWindow* live = liveOf(GetAncestor(hwnd, GA_ROOT));
    LiveControl* canvas = live && live->model ? live->findByHwnd(hwnd) : nullptr;
    if (canvas) return live->model->canvasMessage(*live, *canvas, msg, wp, lp);
  }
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

ATOM registeredWindowClass = 0;

// Controls take their behaviour from classes of the program's own, each built
// on a system class whose procedure runs beneath ours. They keep the system
// class's name, registered as the program's local class: a window made with
// the program's instance finds it first, and whatever reads the class name
// (screen readers, visual styles, the system's dialog code) still sees the
// system's control. A subclass would cost each message a window property
// lookup, which Wine answers in its server.
struct BaseClass {
  const wchar_t* name = nullptr;
  WNDPROC ours = nullptr;
  WNDPROC base = nullptr;  // the system class's procedure
};

// The controls attached to the model, looked up without a window property.
// Windows and their messages belong to the thread that made them.
struct Attached {
  LiveWindow* window;
  LiveControl* control;
};
thread_local std::unordered_map<HWND, Attached> attachedControls;

template <std::size_t index>
LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

std::array<BaseClass, 3> baseClasses{{
    {WC_BUTTONW, controlProc<0>},
    {WC_STATICW, controlProc<1>},
    {WC_TABCONTROLW, controlProc<2>},
}};

template <std::size_t index>
LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC base = baseClasses[index].base;
  auto it = attachedControls.find(hwnd);
  if (it == attachedControls.end()) return CallWindowProcW(base, hwnd, msg, wp, lp);
  const Attached attached = it->second;
  if (msg == WM_NCDESTROY) attachedControls.erase(it);
  if (!attached.window->model) return CallWindowProcW(base, hwnd, msg, wp, lp);
  return attached.window->model->controlMessage(*attached.window, *attached.control, hwnd, msg, wp,
                                                lp);
}

void registerControlClasses(HINSTANCE instance) {
  for (BaseClass& c : baseClasses) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExW(nullptr, c.name, &wc)) continue;
    c.base = wc.lpfnWndProc;
    wc.lpfnWndProc = c.ours;
    wc.hInstance = instance;
    wc.style &= ~CS_GLOBALCLASS;  // the program's own; other modules keep the system's
    wc.lpszClassName = c.name;
    if (!RegisterClassExW(&wc)) c.base = nullptr;
  }
}

}  // namespace

LiveWindow* liveOf(HWND hwnd) {
  return reinterpret_cast<LiveWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

ATOM windowClassAtom() {
  return registeredWindowClass;
}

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
    registeredWindowClass = RegisterClassExW(&window);
    WNDCLASSEXW canvas = window;
    canvas.lpfnWndProc = canvasProc;
    canvas.style |= CS_OWNDC;  // a frame a tick: no device context fetched each time
    canvas.lpszClassName = kCanvasClass;
    RegisterClassExW(&canvas);
    WNDCLASSEXW call{};
    call.cbSize = sizeof(call);
    call.lpfnWndProc = callProc;
    call.hInstance = instance;
    call.lpszClassName = kCallClass;
    RegisterClassExW(&call);
    registerControlClasses(instance);
    return true;
  }();
  (void)registered;
}

bool attachControl(LiveWindow& window, LiveControl& control) {
  const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control.hwnd, GWLP_WNDPROC));
  for (const BaseClass& c : baseClasses) {
    if (c.ours != proc || !c.base) continue;
    control.baseProc = c.base;
    attachedControls[control.hwnd] = Attached{&window, &control};
    return true;
  }
  return false;
}

LRESULT callBaseProc(const LiveControl& control, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(control.baseProc, hwnd, msg, wp, lp);
}

LRESULT Win32WindowModel::Impl::controlMessage(LiveWindow& window, LiveControl& control, HWND hwnd,
                                               UINT msg, WPARAM wp, LPARAM lp) {
  const ControlDesc& d = *control.desc;
  if (msg == WM_LBUTTONDOWN) {
    const LRESULT result = callBaseProc(control, hwnd, msg, wp, lp);
    fire(d.events, Event::LeftButtonPressed);
    return result;
  }
  if (msg == WM_LBUTTONUP && d.kind == Kind::PictureBox) {
    const LRESULT result = callBaseProc(control, hwnd, msg, wp, lp);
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
  if (const auto answer = canvasLabelMessage(window, control, msg, wp, lp)) return *answer;
  if (msg == WM_PAINT && d.kind == Kind::TabControl) {
    const LRESULT result = callBaseProc(control, hwnd, msg, wp, lp);
    fillPage(control);
    return result;
  }
  return callBaseProc(control, hwnd, msg, wp, lp);
}

}  // namespace qinglan::ui::win32
