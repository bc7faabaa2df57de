// The floor for qinglan.exe's start-up under Wine: a window that makes the
// same kind and number of native controls as 主窗口, from the same window
// description, with the same fonts, and nothing else: plain CreateWindowExW,
// no window model, no handlers, no timers, no skin. What qinglan.exe takes
// above this is what its own machinery costs; what this takes above the bare
// window is what the controls themselves cost.
// Usage: floor_prototype.exe [--first-page-only] [ADDRESS]
//   --first-page-only: leaves out the controls of the tab pages not shown at
//   start, as a window that makes a page when it is first shown would.
//   ADDRESS: where the browser control goes (none: the description's own).
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ui/descriptions.h"
#include "ui/win32/text_win32.h"
#include "ui/win32/web_browser_host.h"

namespace {

using qinglan::ui::ControlDesc;
using qinglan::ui::FontDesc;
using qinglan::ui::Kind;
using qinglan::ui::WindowDesc;
using qinglan::ui::win32::widen;

constexpr wchar_t kWindowClass[] = L"QinglanFloorWindow";
constexpr wchar_t kCanvasClass[] = L"QinglanFloorCanvas";
// Extra height given to combo boxes so their drop-down list has room; e.g. a combo described as 20
// px high is created 220 px high.
constexpr int kComboListHeight = 200;

// Posts a quit message when the main window is destroyed, which ends the message loop in wWinMain;
// every other message gets default handling.
LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Registers the standard, tab and bar common control classes, then the main window class. The same
// structure is reused with DefWindowProcW for the canvas class, so a canvas only holds children.
// Returns false if either registration fails.
bool register_classes(HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = window_proc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) return false;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = kCanvasClass;
  return RegisterClassExW(&windowClass) != 0;
}

// The class and styles of each kind, as the program's Win32 windows make them.
struct Native {
  const wchar_t* windowClass = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  // False for kinds created with empty window text, whatever the description's text holds.
  bool keepsText = true;
};

// Web browsers, timers and windows fall through to an empty Native with a null class; the builder
// handles browsers itself and skips timers.
Native native_for(const ControlDesc& d) {
  switch (d.kind) {
    case Kind::EditBox:
      return {WC_EDITW,
              d.multiLine ? DWORD{ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL}
                          : DWORD{ES_AUTOHSCROLL},
              d.border ? DWORD{WS_EX_CLIENTEDGE} : 0, true};
    case Kind::Label:
    case Kind::HyperlinkLabel:
      return {WC_STATICW, SS_NOPREFIX | SS_NOTIFY, 0, true};
    case Kind::PushButton:
      return {WC_BUTTONW, BS_PUSHBUTTON, 0, true};
    case Kind::CheckBox:
      return {WC_BUTTONW, BS_AUTOCHECKBOX, 0, true};
    case Kind::RadioButton:
      return {WC_BUTTONW, BS_RADIOBUTTON, 0, true};
    case Kind::GroupBox:
      return {WC_BUTTONW, BS_GROUPBOX, 0, true};
    case Kind::PictureBox:
      return {WC_STATICW, SS_OWNERDRAW | SS_NOTIFY | (d.border ? DWORD{WS_BORDER} : 0), 0, false};
    case Kind::Canvas:
      return {kCanvasClass, 0, 0, false};
    case Kind::ComboBox:
      return {WC_COMBOBOXW,
              WS_VSCROLL |
                  (d.editable ? DWORD{CBS_DROPDOWN | CBS_AUTOHSCROLL} : DWORD{CBS_DROPDOWNLIST}),
              0, false};
    case Kind::ListBox:
      return {WC_LISTBOXW, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, WS_EX_CLIENTEDGE, true};
    case Kind::Slider:
      return {
          TRACKBAR_CLASSW,
          TBS_HORZ | (d.slider.tickMarks ? DWORD{TBS_AUTOTICKS | TBS_BOTTOM} : DWORD{TBS_NOTICKS}),
          0, false};
    case Kind::TabControl:
      return {WC_TABCONTROLW, d.tabsWrap ? DWORD{TCS_MULTILINE} : 0, 0, false};
    case Kind::StatusBar:
      // The bar is kept from sizing and placing itself, so dock() alone decides where it goes.
      return {STATUSCLASSNAMEW, CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, false};
    case Kind::WebBrowser:  // made by the browser host instead
    case Kind::Timer:
    case Kind::Window:
      break;
  }
  return {};
}

// One font per distinct record, the windows' default (宋体, 12 px) for none.
class Fonts {
 public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  // Controls given these fonts by WM_SETFONT hold only the handle, so every control using them has
  // to be gone before this destructor deletes them.
  ~Fonts() {
    for (auto& [key, font] : fonts_) DeleteObject(font);
  }

  // Unset fields take defaults before the lookup: no record or an empty face gives 宋体, and height
  // 0 gives -12, a character height of 12. Because the key holds the resolved values, an empty
  // face and an explicit 宋体 share one HFONT.
  HFONT of(const std::optional<FontDesc>& record) {
    const FontDesc f = record.value_or(FontDesc{});
    const std::wstring face = f.face.empty() ? std::wstring(L"宋体") : widen(f.face);
    const int height = f.height == 0 ? -12 : f.height;
    const auto key =
        std::make_tuple(face, height, f.weight, f.italic, f.underline, f.strikeOut, f.gb2312);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    HFONT font = CreateFontW(height, 0, 0, 0, f.weight, f.italic, f.underline, f.strikeOut,
                             f.gb2312 ? GB2312_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             face.c_str());
    fonts_.emplace(key, font);
    return font;
  }

 private:
  std::map<std::tuple<std::wstring, int, int, bool, bool, bool, bool>, HFONT> fonts_;
};

// Creates one native window per control of the description, parents before children, and records
// each by name so it is made once and a child can find its canvas.
class Builder {
 public:
  Builder(const WindowDesc& desc, HWND window, bool firstPageOnly, std::string_view address)
      : desc_(desc), window_(window), firstPageOnly_(firstPageOnly), address_(address) {}

  void build_all() {
    // Top-level calls start at depth 0; build recurses upward through parents from there.
    for (const ControlDesc& d : desc_.controls) build(d, 0);
  }

 private:
  // A control on a tab page that is not the tab control's current one.
  bool on_hidden_page(const ControlDesc& d) const {
    // Walks up through the parents; the control is hidden when a tab-control ancestor's current
    // page differs from the page of the control one step below it. For example, a control on page
    // 2 of a tab control whose currentPage is 0 is hidden. The bound of controls.size()+1 steps
    // stops a cycle of parent names.
    const ControlDesc* current = &d;
    for (std::size_t depth = 0; !current->parent.empty() && depth <= desc_.controls.size();
         ++depth) {
      const ControlDesc* parent = desc_.find(current->parent);
      // An unknown parent name ends the walk as not hidden.
      if (!parent) return false;
      if (parent->kind == Kind::TabControl && parent->currentPage != current->page) return true;
      current = parent;
    }
    return false;
  }

  bool shown(const ControlDesc& d) const {
    // The control and every ancestor must be visible and found, and the control must not sit on a
    // hidden page.
    if (!d.visible) return false;
    for (const ControlDesc* c = &d; !c->parent.empty();) {
      const ControlDesc* parent = desc_.find(c->parent);
      if (!parent || !parent->visible) return false;
      c = parent;
    }
    return !on_hidden_page(d);
  }

  // The window that holds a control and where its coordinates start: group
  // boxes and tab pages hold no windows, a canvas does.
  std::pair<HWND, POINT> container_of(const ControlDesc& d) const {
    // Group boxes and tab pages have no window, so their offsets add up: a control at (10,5) in a
    // group box at (20,40) is placed at (30,45). The walk stops at the first canvas ancestor,
    // whose window becomes the container. If that canvas has no window recorded, the main window
    // is used with the offset gathered so far.
    POINT offset{0, 0};
    const ControlDesc* current = &d;
    for (std::size_t depth = 0; !current->parent.empty() && depth <= desc_.controls.size();
         ++depth) {
      const ControlDesc* parent = desc_.find(current->parent);
      if (!parent) break;
      if (parent->kind == Kind::Canvas) {
        const auto it = made_by_name_.find(parent->name);
        return {it == made_by_name_.end() ? window_ : it->second, offset};
      }
      offset.x += parent->rect.left;
      offset.y += parent->rect.top;
      current = parent;
    }
    return {window_, offset};
  }

  void build(const ControlDesc& d, std::size_t depth) {
    // Timers never get a window. A name already recorded was built earlier, possibly as another
    // control's parent. The depth bound stops a cycle of parent names.
    if (d.kind == Kind::Timer || made_by_name_.count(d.name) || depth > desc_.controls.size())
      return;
    // Controls skipped here are not recorded, so a later call for the same control skips it again.
    if (firstPageOnly_ && on_hidden_page(d)) return;
    if (!d.parent.empty())
      if (const ControlDesc* parent = desc_.find(d.parent)) build(*parent, depth + 1);
    const auto [container, offset] = container_of(d);
    const int left = offset.x + d.rect.left, top = offset.y + d.rect.top;
    // Every control gets WS_GROUP, so each starts a new group for the dialog keyboard handling in
    // wWinMain's loop.
    DWORD common = WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP;
    // Visibility is fixed at creation, so a control on a page not currently shown is created
    // without WS_VISIBLE.
    if (shown(d)) common |= WS_VISIBLE;
    if (d.disabled) common |= WS_DISABLED;
    if (d.isTabStop()) common |= WS_TABSTOP;
    HWND hwnd = nullptr;
    // The browser control navigates to the command-line address when one is given, otherwise to
    // the description's own. Its host is kept in browsers_ so it lives as long as the builder. If
    // makeWebBrowser fails, the name is still recorded, with a null window.
    if (d.kind == Kind::WebBrowser) {
      auto browser = qinglan::ui::win32::makeWebBrowser(
          container, RECT{left, top, left + d.rect.width, top + d.rect.height});
      if (browser) {
        browser->navigate(address_.empty() ? d.address : address_);
        hwnd = browser->window();
        browsers_.push_back(std::move(browser));
      }
    } else {
      const Native n = native_for(d);
      const std::wstring text = n.keepsText ? widen(d.text) : std::wstring();
      const int dropped = d.kind == Kind::ComboBox ? kComboListHeight : 0;
      // Each window id comes from ++nextId_, so the first control gets 101.
      hwnd = CreateWindowExW(n.exStyle | WS_EX_NOPARENTNOTIFY, n.windowClass, text.c_str(),
                             common | n.style, left, top, d.rect.width, d.rect.height + dropped,
                             container, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(++nextId_)),
                             GetModuleHandleW(nullptr), nullptr);
      if (hwnd) {
        // A new child goes under its earlier siblings; the layout puts a later
        // control over an earlier one, as the program does.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Empty theme names take the visual style off check boxes, radio buttons and group boxes.
        if (d.kind == Kind::CheckBox || d.kind == Kind::RadioButton || d.kind == Kind::GroupBox)
          SetWindowTheme(hwnd, L"", L"");
        // FALSE asks for no redraw now; the window is painted when wWinMain shows it.
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.of(d.font)), FALSE);
        fill(hwnd, d);
        if (d.kind == Kind::StatusBar) dock(hwnd, d);
      }
    }
    // The name is recorded even when creation failed, so the control is not attempted again.
    made_by_name_.emplace(d.name, hwnd);
  }

  // Status bars lie along the bottom of the client area, its whole width.
  void dock(HWND bar, const ControlDesc& d) const {
    // The bar follows the main window's client rectangle whatever its container; e.g. a client
    // area 521 high and a bar 22 high put the bar at y 499 across the full width.
    RECT client{};
    GetClientRect(window_, &client);
    MoveWindow(bar, 0, client.bottom - d.rect.height, client.right, d.rect.height, FALSE);
  }

  static void fill(HWND h, const ControlDesc& d) {
    switch (d.kind) {
      case Kind::CheckBox:
      case Kind::RadioButton:
        if (d.checked) SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
        break;
      case Kind::ComboBox:
      case Kind::ListBox: {
        const bool combo = d.kind == Kind::ComboBox;
        // Each temporary wide string lives until the end of its full expression, so the pointer
        // stays valid for the whole synchronous SendMessageW.
        for (std::string_view item : d.items)
          SendMessageW(h, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(widen(item).c_str()));
        SendMessageW(h, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(d.selected), 0);
        break;
      }
      case Kind::Slider:
        SendMessageW(h, TBM_SETRANGEMIN, FALSE, d.slider.minimum);
        // Only the last message asks for a redraw, so the slider repaints once, after its range
        // and position are set.
        SendMessageW(h, TBM_SETRANGEMAX, FALSE, d.slider.maximum);
        SendMessageW(h, TBM_SETPOS, TRUE, d.slider.position);
        break;
      case Kind::TabControl: {
        int index = 0;
        for (std::string_view page : d.pages) {
          std::wstring name = widen(page);
          TCITEMW item{};
          item.mask = TCIF_TEXT;
          item.pszText = name.data();
          // index++ inserts each page at the end, keeping the description's order.
          SendMessageW(h, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&item));
        }
        SendMessageW(h, TCM_SETCURSEL, d.currentPage, 0);
        break;
      }
      case Kind::StatusBar: {
        std::vector<int> edges;
        int right = 0;
        // SB_SETPARTS takes right edges, not widths, so parts 100, 150 and 80 wide give edges 100,
        // 250 and 330.
        for (const auto& part : d.parts) edges.push_back(right += part.width);
        SendMessageW(h, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
        int index = 0;
        for (const auto& part : d.parts)
          SendMessageW(h, SB_SETTEXTW, index++, reinterpret_cast<LPARAM>(widen(part.text).c_str()));
        break;
      }
      default:
        break;
    }
  }

  // desc_ is referenced, not copied, so the description must outlive the builder. address_ views
  // the string owned by wWinMain.
  const WindowDesc& desc_;
  HWND window_;
  bool firstPageOnly_;
  std::string_view address_;
  Fonts fonts_;
  // The keys view names stored in desc_, so they stay valid only while desc_ does.
  std::map<std::string_view, HWND> made_by_name_;
  std::vector<std::unique_ptr<qinglan::ui::win32::WebBrowserHost>> browsers_;
  UINT nextId_ = 100;
};

}  // namespace

// Any argument other than --first-page-only is taken as the address, and a later one replaces an
// earlier one.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  bool firstPageOnly = false;
  std::string address;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring_view argument = argv[i];
    if (argument == L"--first-page-only")
      firstPageOnly = true;
    else
      address = qinglan::ui::win32::narrow(argument);
  }
  if (argv) LocalFree(argv);

  // OLE is set up before any browser control is made, and OleUninitialize runs only if this call
  // succeeded.
  const bool ole = SUCCEEDED(OleInitialize(nullptr));
  if (!register_classes(instance)) return 1;
  const WindowDesc& desc = qinglan::ui::mainWindowDescription();
  // The description's width and height are used as the outer window size, with no
  // AdjustWindowRectEx.
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (desc.minimizeBox) style |= WS_MINIMIZEBOX;
  if (desc.maximizeBox) style |= WS_MAXIMIZEBOX;
  const std::wstring caption = widen(desc.caption);
  HWND window =
      CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, caption.c_str(), style, CW_USEDEFAULT,
                      CW_USEDEFAULT, desc.width, desc.height, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  {
    // The builder, its fonts and its browser hosts are destroyed when this block ends, after the
    // loop and before OleUninitialize.
    Builder builder(desc, window, firstPageOnly, address);
    builder.build_all();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      // IsDialogMessageW gives the main window dialog keyboard handling such as Tab between
      // WS_TABSTOP controls, and the messages it handles are not dispatched again.
      if (!IsDialogMessageW(window, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  if (ole) OleUninitialize();
  return 0;
}
