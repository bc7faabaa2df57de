// Builds a window and its controls from the description: every record becomes
// a native control, those on a tab page when the page is first shown (the
// record holds what is written to it meanwhile). Group boxes and tab pages
// hold no windows of their own:
// their children are children of the window (or of the canvas they lie on),
// placed by adding up their containers' corners, so a child is placed exactly
// as the layout tables put it and its notifications reach the window.
// windows.h comes before the headers that build on it.
#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "base/win32/colour.h"
#include "ui/win32/model_impl_win32.h"
#include "ui/win32/text_win32.h"

namespace qinglan::ui::win32 {

namespace {

using base::win32::colorref;

constexpr int kDefaultFontHeight = -12;  // 宋体, 12 px characters
constexpr const wchar_t* kDefaultFace = L"宋体";
constexpr int kDefaultStatusBarHeight = 20;
constexpr int kComboListHeight = 200;  // the drop-down list below a combo box

// The window that holds a record and the offset of the record's coordinates
// within it: the canvas it lies on, or else the window's client area.
struct Container {
  HWND hwnd = nullptr;
  POINT offset{};
};

Container containerOf(LiveWindow& window, const ControlDesc& desc) {
  Container c{window.hwnd, {0, 0}};
  window.forEachContainer(desc, [&c](const LiveControl& container, const ControlDesc&) {
    if (container.desc->kind == Kind::Canvas) {
      c.hwnd = container.hwnd;
      return false;
    }
    c.offset.x += container.rect.left;
    c.offset.y += container.rect.top;
    return true;
  });
  return c;
}

// Labels wrap only where they have room for a second line: a label one line
// high shows as much of its single line as fits.
bool holdsSeveralLines(const ControlDesc& desc) {
  const int pixels = desc.font && desc.font->height != 0 ? std::abs(desc.font->height) : 12;
  return desc.rect.height >= 2 * pixels;
}

struct Native {
  const wchar_t* windowClass = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring text;
};

Native nativeFor(const ControlDesc& d, std::string_view text) {
  Native n;
  n.text = widen(text);
  switch (d.kind) {
    case Kind::EditBox:
      n.windowClass = WC_EDITW;
      n.style =
          d.multiLine ? ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL : ES_AUTOHSCROLL;
      if (d.align == Align::Centre) n.style |= ES_CENTER;
      if (d.passwordMask != 0) n.style |= ES_PASSWORD;
      if (d.border && d.plainBorder)
        n.style |= WS_BORDER;
      else if (d.border)
        n.exStyle |= WS_EX_CLIENTEDGE;
      if (d.multiLine) n.text = widen(withWindowsLineBreaks(text));
      break;
    case Kind::Label:
      n.windowClass = WC_STATICW;
      n.style = SS_NOPREFIX | (holdsSeveralLines(d) ? SS_LEFT : SS_LEFTNOWORDWRAP);
      if (d.pointer != Pointer::Arrow) n.style |= SS_NOTIFY;
      break;
    case Kind::HyperlinkLabel:
      n.windowClass = WC_STATICW;
      n.style = SS_NOPREFIX | SS_NOTIFY | (holdsSeveralLines(d) ? SS_LEFT : SS_LEFTNOWORDWRAP);
      break;
    case Kind::PushButton:
      n.windowClass = WC_BUTTONW;
      n.style = BS_PUSHBUTTON;
      break;
    case Kind::CheckBox:
      n.windowClass = WC_BUTTONW;
      n.style = BS_AUTOCHECKBOX;
      break;
    case Kind::RadioButton:
      // Radio buttons are grouped by container, which window order cannot
      // express for flattened containers: the model checks and unchecks them.
      n.windowClass = WC_BUTTONW;
      n.style = BS_RADIOBUTTON;
      break;
    case Kind::GroupBox:
      n.windowClass = WC_BUTTONW;
      n.style = BS_GROUPBOX;
      break;
    case Kind::PictureBox:
      n.windowClass = WC_STATICW;
      n.style = SS_OWNERDRAW | SS_NOTIFY;
      if (d.border) n.style |= WS_BORDER;
      n.text.clear();
      break;
    case Kind::Canvas:
      n.windowClass = kCanvasClass;
      // Not clipping its children: the frames it shows include its label.
      n.style = 0;
      break;
    case Kind::ComboBox:
      n.windowClass = WC_COMBOBOXW;
      n.style = WS_VSCROLL | (d.editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
      n.text.clear();
      break;
    case Kind::ListBox:
      n.windowClass = WC_LISTBOXW;
      n.style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
      n.exStyle = WS_EX_CLIENTEDGE;
      break;
    case Kind::Slider:
      n.windowClass = TRACKBAR_CLASSW;
      n.style = TBS_HORZ | (d.slider.tickMarks ? TBS_AUTOTICKS | TBS_BOTTOM : TBS_NOTICKS);
      n.text.clear();
      break;
    case Kind::TabControl:
      n.windowClass = WC_TABCONTROLW;
      n.style = d.tabsWrap ? TCS_MULTILINE : 0;
      n.text.clear();
      break;
    case Kind::StatusBar:
      n.windowClass = STATUSCLASSNAMEW;
      n.style = CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
      n.text.clear();
      break;
    case Kind::WebBrowser:  // without a browser factory: an empty pane
      n.windowClass = WC_STATICW;
      n.text.clear();
      break;
    case Kind::Timer:
    case Kind::Window:
      break;
  }
  return n;
}

}  // namespace

void setChecked(const LiveControl& control, bool on) {
  SendMessageW(control.hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  // Radio buttons take their tab stop from their checked state; ours keep
  // the one the description gives them.
  const LONG_PTR style = GetWindowLongPtrW(control.hwnd, GWL_STYLE);
  const LONG_PTR wanted = control.desc->isTabStop() ? style | WS_TABSTOP : style & ~WS_TABSTOP;
  if (wanted != style) SetWindowLongPtrW(control.hwnd, GWL_STYLE, wanted);
}

namespace {

// A tab control that waits for its own page will show its record's page.
int tabCurrent(const LiveControl& tab) {
  if (tab.waiting) return tab.desc->currentPage;
  return tab.hwnd ? static_cast<int>(SendMessageW(tab.hwnd, TCM_GETCURSEL, 0, 0)) : -1;
}

// Whether every tab control that `desc` lies in shows the page it lies on;
// with `hiddenHides`, also whether every container it lies in is visible,
// and a container missing from the window hides it as well.
bool everyContainerShows(LiveWindow& window, const ControlDesc& desc, bool hiddenHides) {
  bool shows = true;
  const bool allThere =
      window.forEachContainer(desc, [&](const LiveControl& container, const ControlDesc& inside) {
        shows = !(hiddenHides && !container.desc->visible) &&
                !(container.desc->kind == Kind::TabControl && tabCurrent(container) != inside.page);
        return shows;
      });
  return shows && (allThere || !hiddenHides);
}

bool isContainer(Kind kind) {
  return kind == Kind::TabControl || kind == Kind::GroupBox;
}

void setStatusParts(HWND bar, const ControlDesc& d, UINT dpi) {
  std::vector<int> edges;
  int right = 0;
  for (const StatusPart& part : d.parts) edges.push_back(toPixels(right += part.width, dpi));
  SendMessageW(bar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void fillInitialValues(LiveControl& control, UINT dpi) {
  const ControlDesc& d = *control.desc;
  HWND h = control.hwnd;
  switch (d.kind) {
    case Kind::EditBox:
      if (d.passwordMask != 0)
        SendMessageW(h, EM_SETPASSWORDCHAR, static_cast<unsigned char>(d.passwordMask), 0);
      if (d.maxLength > 0) SendMessageW(h, EM_SETLIMITTEXT, d.maxLength, 0);
      break;
    case Kind::CheckBox:
    case Kind::RadioButton:
      setChecked(control, control.heldChecked.value_or(d.checked));
      break;
    case Kind::ComboBox:
      for (std::string_view item : d.items)
        SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
      SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(d.selected), 0);
      break;
    case Kind::ListBox:
      for (std::string_view item : d.items)
        SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
      SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(d.selected), 0);
      break;
    case Kind::Slider:
      SendMessageW(h, TBM_SETRANGEMIN, FALSE, d.slider.minimum);
      SendMessageW(h, TBM_SETRANGEMAX, FALSE, d.slider.maximum);
      SendMessageW(h, TBM_SETPAGESIZE, 0, d.slider.pageStep);
      SendMessageW(h, TBM_SETLINESIZE, 0, d.slider.lineStep);
      SendMessageW(h, TBM_SETPOS, TRUE, control.heldPosition.value_or(d.slider.position));
      control.sliderPosition = static_cast<int>(SendMessageW(h, TBM_GETPOS, 0, 0));
      break;
    case Kind::TabControl: {
      int index = 0;
      for (std::string_view page : d.pages) {
        std::wstring name = widen(page);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name.data();
        SendMessageW(h, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&item));
      }
      SendMessageW(h, TCM_SETCURSEL, d.currentPage, 0);
      break;
    }
    case Kind::StatusBar: {
      setStatusParts(h, d, dpi);
      int index = 0;
      for (const StatusPart& part : d.parts)
        SendMessageW(h, SB_SETTEXTW, index++, reinterpret_cast<LPARAM>(widen(part.text).c_str()));
      break;
    }
    default:
      break;
  }
}

// The closed height of a combo box follows its font: the item height of its
// selection field is set so that the closed box is as high as the layout
// says. Moving or sizing the box may set it back, so it is fitted after each.
void fitComboHeight(HWND combo, int height) {
  auto closed = [combo] {
    RECT r{};
    GetWindowRect(combo, &r);
    return static_cast<int>(r.bottom - r.top);
  };
  // Some systems read back the height set plus a margin: the height asked
  // for is kept here rather than read again.
  auto item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int off = closed() - height;
    if (off == 0 || item - off <= 0) return;
    item -= off;
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
  }
}

}  // namespace

class ControlBuilder {
 public:
  ControlBuilder(Win32WindowModel::Impl& model, LiveWindow& window)
      : model_(model), window_(window) {}

  // The record of a control: what handlers read and write, from the load on.
  // Its native window waits until make; a timer, which has none, starts.
  void addRecord(const ControlDesc& desc) {
    if (window_.find(desc.name)) return;
    const auto index = static_cast<std::size_t>(&desc - window_.desc->controls.data());
    LiveControl& control = window_.controls[std::string(desc.name)];
    control.desc = &desc;
    control.id = kFirstControlId + static_cast<UINT>(index);
    control.rect = RECT{desc.rect.left, desc.rect.top, desc.rect.left + desc.rect.width,
                        desc.rect.top + desc.rect.height};
    if (desc.font)
      control.font = ui::Font{
          std::string(desc.font->face), desc.font->height,    desc.font->weight, desc.font->italic,
          desc.font->underline,         desc.font->strikeOut, desc.font->gb2312};
    window_.byId[index] = &control;
    if (desc.kind == Kind::Timer) {
      model_.setTimer(window_, control, desc.interval);
      return;
    }
    if (desc.kind == Kind::PictureBox && desc.picture != Asset::None && model_.assets_) {
      const auto bytes = model_.assets_(desc.picture);
      model_.setPicture(control, ui::Bytes(bytes.begin(), bytes.end()));
    }
    control.waiting = true;
  }

  // Makes the native window of a waiting control, after those of the
  // containers it lies in. False when a container cannot be made.
  bool make(LiveControl& control, std::size_t depth = 0) {
    if (!control.waiting) return true;
    const ControlDesc& desc = *control.desc;
    if (!desc.parent.empty()) {
      LiveControl* parent = window_.find(desc.parent);
      if (!parent || depth > window_.controls.size() || !make(*parent, depth + 1)) return false;
    }
    control.waiting = false;
    create(control);
    return true;
  }

 private:
  void create(LiveControl& control) {
    const ControlDesc& d = *control.desc;
    const Container container = containerOf(window_, d);
    control.holder = container.hwnd;
    RECT units = control.rect;
    OffsetRect(&units, container.offset.x, container.offset.y);
    const RECT place = toPixels(units, window_.dpi);
    DWORD common = WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP;
    if (model_.isShown(window_, d)) common |= WS_VISIBLE;
    if (d.disabled) common |= WS_DISABLED;
    if (d.isTabStop()) common |= WS_TABSTOP;
    if (d.kind == Kind::WebBrowser && model_.browsers_) {
      control.browser = model_.browsers_(container.hwnd, place);
      if (control.browser) {
        control.browser->setNewWindowHandler(
            [&model = model_, &d] { return model.fire(d.events, Event::NewWindowRequested); });
        control.hwnd = control.browser->window();
        if (control.hwnd) {
          window_.byHwnd[control.hwnd] = &control;
          // A tab stop like any control; the dialog keys may look inside it.
          const LONG_PTR style = GetWindowLongPtrW(control.hwnd, GWL_STYLE);
          SetWindowLongPtrW(control.hwnd, GWL_STYLE,
                            (style & ~WS_TABSTOP) | (common & (WS_TABSTOP | WS_GROUP)));
          SetWindowLongPtrW(control.hwnd, GWL_EXSTYLE,
                            GetWindowLongPtrW(control.hwnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
          stack(control);
          if (!(common & WS_VISIBLE)) ShowWindow(control.hwnd, SW_HIDE);
          if (d.disabled) EnableWindow(control.hwnd, FALSE);
        }
        if (!d.address.empty()) control.browser->navigate(d.address);
        return;
      }
    }
    const Native n = nativeFor(d, control.heldText ? *control.heldText : d.text);
    const int height = place.bottom - place.top;
    const int dropped = d.kind == Kind::ComboBox ? toPixels(kComboListHeight, window_.dpi) : 0;
    control.hwnd = CreateWindowExW(n.exStyle | WS_EX_NOPARENTNOTIFY, n.windowClass, n.text.c_str(),
                                   common | n.style, place.left, place.top,
                                   place.right - place.left, height + dropped, container.hwnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(control.id)),
                                   GetModuleHandleW(nullptr), nullptr);
    if (!control.hwnd) return;
    window_.byHwnd[control.hwnd] = &control;
    stack(control);
    // Their text takes its colour (the record's, the skin's) from the colour
    // messages, which a button drawn by the visual styles ignores.
    if (d.kind == Kind::CheckBox || d.kind == Kind::RadioButton || d.kind == Kind::GroupBox)
      SetWindowTheme(control.hwnd, L"", L"");
    // A window just made paints all of itself when it first shows.
    model_.setFont(control, control.font, window_.dpi, false);
    fillInitialValues(control, window_.dpi);
    if (d.kind == Kind::ComboBox) fitComboHeight(control.hwnd, height);
    LiveControl* drawnBy = model_.drawingCanvas(window_, control);
    if (d.kind == Kind::PictureBox || d.kind == Kind::HyperlinkLabel || d.kind == Kind::GroupBox ||
        d.kind == Kind::TabControl || d.kind == Kind::PushButton || drawnBy)
      attachControl(window_, control);
    if (drawnBy) model_.placeCanvasLabel(window_, control, *drawnBy);
    if (d.kind == Kind::StatusBar) model_.dockStatusBars(window_);
    model_.showLook(control);
  }

  // The system puts a new child under its earlier siblings; the layouts put a
  // later control over an earlier one where they overlap, and containers
  // under what they hold, the outermost lowest. A control made later, when
  // its page is shown, goes to the same place among the siblings already
  // made: just under the lowest of those that rank above it. Tab keeps to the
  // record order whatever the z-order (tab_order_win32.cpp).
  void stack(const LiveControl& control) {
    auto rank = [](const LiveControl& c) { return std::pair{!isContainer(c.desc->kind), c.id}; };
    const LiveControl* over = nullptr;
    for (const LiveControl* other : window_.byId) {
      if (!other || other == &control || !other->hwnd || other->holder != control.holder) continue;
      if (rank(*other) > rank(control) && (!over || rank(*other) < rank(*over))) over = other;
    }
    SetWindowPos(control.hwnd, over ? over->hwnd : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  Win32WindowModel::Impl& model_;
  LiveWindow& window_;
};

SIZE Win32WindowModel::Impl::clientSizeFor(const WindowDesc& desc, int outerWidth,
                                           int outerHeight) const {
  const LayoutFrame frame = layoutFrame(desc.border);
  return SIZE{std::max(0, outerWidth - 2 * frame.border),
              std::max(0, outerHeight - 2 * frame.border - frame.caption)};
}

void Win32WindowModel::Impl::setClientSize(LiveWindow& window, SIZE client) {
  // The frame as the window has it now: the system may draw it for another
  // DPI than the one it reports while the window moves between screens.
  RECT outer{};
  RECT inner{};
  GetWindowRect(window.hwnd, &outer);
  GetClientRect(window.hwnd, &inner);
  const int frameWidth = (outer.right - outer.left) - inner.right;
  const int frameHeight = (outer.bottom - outer.top) - inner.bottom;
  SetWindowPos(window.hwnd, nullptr, 0, 0, toPixels(client.cx, window.dpi) + frameWidth,
               toPixels(client.cy, window.dpi) + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::unique_ptr<LiveWindow> Win32WindowModel::Impl::buildWindow(const WindowDesc& desc) {
  auto window = std::make_unique<LiveWindow>();
  window->model = this;
  window->desc = &desc;
  window->byId.resize(desc.controls.size());
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (desc.minimizeBox) style |= WS_MINIMIZEBOX;
  if (desc.maximizeBox) style |= WS_MAXIMIZEBOX;
  if (desc.border == Border::Sizable) style |= WS_THICKFRAME;
  const DWORD exStyle = desc.showInTaskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  const SIZE client = clientSizeFor(desc, desc.width, desc.height);
  // Sized for the system's DPI; a window that opens on a screen of another
  // is sized again below.
  const UINT systemDpi = dpiOfWindow(nullptr);
  RECT outer{0, 0, toPixels(client.cx, systemDpi), toPixels(client.cy, systemDpi)};
  adjustWindowRectForDpi(outer, style, exStyle, systemDpi);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // Centred in the work area; a window that does not fit starts at its left
  // or top edge, so that its title bar can always be reached.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int x = std::max<int>(area.left, area.left + (area.right - area.left - width) / 2);
  const int y = std::max<int>(area.top, area.top + (area.bottom - area.top - height) / 2);
  window->hwnd =
      CreateWindowExW(exStyle, kWindowClass, widen(desc.caption).c_str(), style, x, y, width,
                      height, nullptr, nullptr, GetModuleHandleW(nullptr), window.get());
  if (!window->hwnd) return nullptr;
  window->dpi = dpiOfWindow(window->hwnd);
  if (window->dpi != systemDpi) setClientSize(*window, client);
  window->client = SIZE{toPixels(client.cx, window->dpi), toPixels(client.cy, window->dpi)};
  SendMessageW(window->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(ui::Font{}, window->dpi)),
               FALSE);
  if (desc.icon != Asset::None && assets_) {
    window->icon.reset(iconFromFile(assets_(desc.icon), false, GetSystemMetrics(SM_CXICON)));
    if (HICON icon = window->icon.get()) {
      SendMessageW(window->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
      SendMessageW(window->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
  }
  ControlBuilder builder(*this, *window);
  for (const ControlDesc& control : desc.controls) builder.addRecord(control);
  // What the window shows now is made now; the other pages when first shown.
  for (LiveControl* control : window->byId)
    if (control && control->waiting && !onPageNotShown(*window, *control->desc))
      builder.make(*control);
  dockStatusBars(*window);
  orderIdleMaking(*window);
  return window;
}

void Win32WindowModel::Impl::orderIdleMaking(LiveWindow& window) {
  // A control's page: the tab control nearest above it and the page of
  // that tab control it lies on.
  using Page = std::pair<const ControlDesc*, int>;
  auto pageOf = [&window](const ControlDesc& desc) {
    Page page{nullptr, -1};
    window.forEachContainer(desc, [&page](const LiveControl& container, const ControlDesc& inside) {
      if (container.desc->kind == Kind::TabControl) page = {container.desc, inside.page};
      return page.first == nullptr;
    });
    return page;
  };
  std::map<Page, std::size_t> pageSize;
  std::vector<std::pair<LiveControl*, Page>> waiting;
  for (LiveControl* control : window.byId) {
    if (!control || !control->waiting) continue;
    waiting.emplace_back(control, pageOf(*control->desc));
    ++pageSize[waiting.back().second];
  }
  std::stable_sort(waiting.begin(), waiting.end(), [&pageSize](const auto& a, const auto& b) {
    return pageSize[a.second] > pageSize[b.second];
  });
  window.idleOrder.clear();
  for (const auto& [control, page] : waiting) window.idleOrder.push_back(control);
}

bool Win32WindowModel::Impl::makeSomeWaiting(LiveWindow& window) {
  // A few milliseconds at a time, so that a tick of the banner or a click
  // that comes meanwhile waits no longer than that: half a frame of a 60 Hz
  // screen. The timer comes every 10 ms, so most of the time between goes to
  // making, and under Wine every page is made about half a second after the
  // window shows, before a user's first click.
  constexpr LONGLONG kSliceMs = 8;
  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  ControlBuilder builder(*this, window);
  for (LiveControl* control : window.idleOrder) {
    if (!control->waiting) continue;
    builder.make(*control);
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    if ((now.QuadPart - start.QuadPart) * 1000 >= kSliceMs * frequency.QuadPart) return true;
  }
  return false;
}

void Win32WindowModel::Impl::makeNative(LiveWindow& window, LiveControl& control) {
  if (control.waiting) ControlBuilder(*this, window).make(control);
}

bool Win32WindowModel::Impl::onPageNotShown(LiveWindow& window, const ControlDesc& desc) {
  return !everyContainerShows(window, desc, false);
}

void Win32WindowModel::Impl::placeControl(LiveWindow& window, LiveControl& control) {
  const ControlDesc& d = *control.desc;
  if (d.kind == Kind::StatusBar) return dockStatusBars(window);
  const Container container = containerOf(window, d);
  RECT place = control.rect;
  OffsetRect(&place, container.offset.x, container.offset.y);
  place = toPixels(place, window.dpi);
  if (control.browser) {
    control.browser->resize(place);
    return;
  }
  if (!control.hwnd) return;
  if (LiveControl* canvas = drawingCanvas(window, control))
    return placeCanvasLabel(window, control, *canvas);
  const int dropped = d.kind == Kind::ComboBox ? toPixels(kComboListHeight, window.dpi) : 0;
  SetWindowPos(control.hwnd, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top + dropped, SWP_NOZORDER | SWP_NOACTIVATE);
  if (d.kind == Kind::ComboBox) fitComboHeight(control.hwnd, place.bottom - place.top);
}

void Win32WindowModel::Impl::placeAll(LiveWindow& window) {
  for (auto& [name, control] : window.controls) placeControl(window, control);
}

void Win32WindowModel::Impl::dockStatusBars(LiveWindow& window) {
  RECT client{};
  GetClientRect(window.hwnd, &client);
  for (auto& [name, control] : window.controls) {
    if (control.desc->kind != Kind::StatusBar || !control.hwnd) continue;
    const int height = toPixels(
        control.desc->rect.height > 0 ? control.desc->rect.height : kDefaultStatusBarHeight,
        window.dpi);
    SetWindowPos(control.hwnd, nullptr, 0, client.bottom - height, client.right, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool Win32WindowModel::Impl::isShown(LiveWindow& window, const ControlDesc& desc) {
  if (!desc.visible || desc.kind == Kind::Timer) return false;
  return everyContainerShows(window, desc, true);
}

void Win32WindowModel::Impl::updateVisibility(LiveWindow& window, HWND switchedTab) {
  // One repaint for the whole switch: otherwise every control hidden or shown
  // has what it covered erased and painted on its own, several round trips
  // through the window system each. What is repainted is the tab control and
  // whatever hid or showed, not the rest of the window.
  const bool batched = IsWindowVisible(window.hwnd) != FALSE;
  if (batched) SendMessageW(window.hwnd, WM_SETREDRAW, FALSE, 0);
  RECT changed{};
  auto addPlace = [&](HWND hwnd) {
    RECT place{};
    GetWindowRect(hwnd, &place);
    MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&place), 2);
    UnionRect(&changed, &changed, &place);
  };
  if (switchedTab) addPlace(switchedTab);
  // The page left is hidden before the one shown first is made, which then
  // shows as it is made.
  for (auto& [name, control] : window.controls) {
    if (!control.hwnd) continue;
    const bool shown = isShown(window, *control.desc);
    const bool visible = (GetWindowLongPtrW(control.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible && !shown) {
      addPlace(control.hwnd);
      ShowWindow(control.hwnd, SW_HIDE);
    }
  }
  ControlBuilder builder(*this, window);
  for (LiveControl* control : window.byId)
    if (control && control->waiting && !onPageNotShown(window, *control->desc)) {
      builder.make(*control);
      if (control->hwnd) addPlace(control->hwnd);
    }
  for (auto& [name, control] : window.controls) {
    if (!control.hwnd) continue;
    const bool shown = isShown(window, *control.desc);
    const bool visible = (GetWindowLongPtrW(control.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown && !visible) {
      addPlace(control.hwnd);
      ShowWindow(control.hwnd, SW_SHOWNA);
    }
  }
  if (batched) {
    SendMessageW(window.hwnd, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(window.hwnd, &changed, nullptr,
                 RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

HFONT Win32WindowModel::Impl::font(const ui::Font& record, UINT dpi) {
  const std::wstring face = record.face.empty() ? std::wstring(kDefaultFace) : widen(record.face);
  const int height = toPixels(record.height == 0 ? kDefaultFontHeight : record.height, dpi);
  const int weight = record.weight == 0 ? FW_NORMAL : std::clamp(record.weight, 100, 900);
  const auto key = std::make_tuple(face, height, weight, record.italic, record.underline,
                                   record.strikeOut, record.gb2312);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  HFONT f =
      CreateFontW(height, 0, 0, 0, weight, record.italic, record.underline, record.strikeOut,
                  record.gb2312 ? GB2312_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  fonts_.emplace(key, OwnedFont(f));
  return f;
}

void Win32WindowModel::Impl::setFont(LiveControl& control, const ui::Font& record, UINT dpi,
                                     bool redraw) {
  control.font = record;
  control.hfont = font(record, dpi);
  if (control.hwnd && !control.browser)
    SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.hfont), redraw);
}

void Win32WindowModel::Impl::changeDpi(LiveWindow& window, UINT dpi, const RECT* suggested) {
  if (dpi == 0 || dpi == window.dpi) return;
  RECT client{};
  GetClientRect(window.hwnd, &client);
  const SIZE units{toUnits(client.right, window.dpi), toUnits(client.bottom, window.dpi)};
  window.dpi = dpi;
  // The system's suggestion keeps the window where the user put it; its
  // size is ours, from the layout.
  if (suggested)
    SetWindowPos(window.hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  setClientSize(window, units);
  SendMessageW(window.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(ui::Font{}, dpi)), FALSE);
  for (auto& [name, control] : window.controls) {
    if (!control.hwnd) continue;
    setFont(control, control.font, dpi, false);  // all redrawn below
    if (control.desc->kind == Kind::StatusBar) setStatusParts(control.hwnd, *control.desc, dpi);
  }
  placeAll(window);
  RedrawWindow(window.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32WindowModel::Impl::setPicture(LiveControl& control, const ui::Bytes& bytes) {
  control.picture = bytes;
  control.image.reset(bytes.empty() ? nullptr : iconFromFile(bytes, false, 0));
  if (control.hwnd) InvalidateRect(control.hwnd, nullptr, TRUE);
}

HBRUSH Win32WindowModel::Impl::brush(Rgb colour) {
  if (auto it = brushes_.find(colour); it != brushes_.end()) return it->second.get();
  HBRUSH b = CreateSolidBrush(colorref(colour));
  brushes_.emplace(colour, OwnedBrush(b));
  return b;
}

}  // namespace qinglan::ui::win32
