// The three windows as the Win32 model builds them, under Wine: every record
// of every description against the child window made for it (class, place in
// client coordinates, text, styles, initial values, font), and rows copied by
// hand from the layout tables. The tables are in pixels of a 96-DPI screen:
// at another DPI every place, size and font is that much larger, within a
// pixel. The test scales itself as the program does (its manifest), so the
// same test runs as on a 144-DPI screen too (scripts/lib/wine_at_dpi.sh).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/main_window_pinned_rows.h"
#include "tests/windows/win32_model_fixture.h"
#include "ui/descriptions.h"

namespace qinglan::ui::win32::testing {
namespace {

// As the program's manifest asks: per-monitor (v2 where the system has it).
const bool dpiAware = [] {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto set = reinterpret_cast<SetContext>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  if (set && !set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
    set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  if (!IsProcessDPIAware()) SetProcessDPIAware();
  return IsProcessDPIAware() != FALSE;
}();

// Layout units at a window's DPI, and whether a native rectangle is the
// layout's (in client coordinates) scaled: exact at 96 DPI, else within a
// pixel in each place and size.
struct Scale {
  explicit Scale(HWND window) : dpi(GetDpiForWindow(window)) {}
  double operator()(double units) const { return units * dpi / 96.0; }
  int tolerance() const { return dpi == 96 ? 0 : 1; }
  bool matches(double actual, double units) const {
    return std::abs(actual - (*this)(units)) <= tolerance() + 1e-9;
  }
  bool placed(const RECT& actual, const RECT& units) const {
    return matches(actual.left, units.left) && matches(actual.top, units.top) &&
           matches(actual.right - actual.left, units.right - units.left) &&
           matches(actual.bottom - actual.top, units.bottom - units.top);
  }
  UINT dpi;
};

std::wstring wide(std::string_view s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::wstring textOf(HWND hwnd) {
  wchar_t buffer[1024] = {};
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

std::wstring classOf(HWND hwnd) {
  wchar_t buffer[128] = {};
  GetClassNameW(hwnd, buffer, 128);
  return buffer;
}

// The window class each kind is made of, and for buttons the button type.
struct NativeKind {
  const wchar_t* windowClass = nullptr;
  LONG buttonType = -1;
};

// Buttons, statics and tab controls answer some messages in the model: they
// are made from the program's own classes, which keep the system's names.
bool madeFromProgramsClass(const std::wstring& windowClass) {
  return windowClass == L"Button" || windowClass == L"Static" || windowClass == L"SysTabControl32";
}

NativeKind nativeKind(Kind kind) {
  switch (kind) {
    case Kind::EditBox:
      return {L"Edit"};
    case Kind::Label:
    case Kind::HyperlinkLabel:
    case Kind::PictureBox:
    case Kind::WebBrowser:  // no browser factory: an empty pane
      return {L"Static"};
    case Kind::PushButton:
      return {L"Button", BS_PUSHBUTTON};
    case Kind::CheckBox:
      return {L"Button", BS_AUTOCHECKBOX};
    case Kind::RadioButton:
      return {L"Button", BS_RADIOBUTTON};
    case Kind::GroupBox:
      return {L"Button", BS_GROUPBOX};
    case Kind::Canvas:
      return {L"QinglanCanvas"};
    case Kind::ComboBox:
      return {L"ComboBox"};
    case Kind::ListBox:
      return {L"ListBox"};
    case Kind::Slider:
      return {L"msctls_trackbar32"};
    case Kind::TabControl:
      return {L"SysTabControl32"};
    case Kind::StatusBar:
      return {L"msctls_statusbar32"};
    case Kind::Timer:
    case Kind::Window:
      break;
  }
  return {L"?"};
}

// A record's corner in client coordinates: the description's coordinates are
// relative to the parent's outer corner, whatever kind of parent it is.
POINT clientCorner(const WindowDesc& window, const ControlDesc& c) {
  POINT p{c.rect.left, c.rect.top};
  for (const ControlDesc* parent = window.find(c.parent); parent;
       parent = window.find(parent->parent)) {
    p.x += parent->rect.left;
    p.y += parent->rect.top;
  }
  return p;
}

// Every tab control on the way up to the window shows at first the page the
// record lies on.
bool onPagesShownAtStart(const WindowDesc& window, const ControlDesc& c) {
  for (const ControlDesc* child = &c; !child->parent.empty();) {
    const ControlDesc* parent = window.find(child->parent);
    if (parent->kind == Kind::TabControl && parent->currentPage != child->page) return false;
    child = parent;
  }
  return true;
}

// Shown, once the pages it lies on are, when it and every container up to
// the window are visible.
bool visibleWithItsPage(const WindowDesc& window, const ControlDesc& c) {
  for (const ControlDesc* record = &c; record; record = window.find(record->parent))
    if (!record->visible) return false;
  return true;
}

// The record a native window was made for, for messages.
std::string narrowName(const WindowDesc& desc, Win32WindowModel& model, HWND hwnd) {
  for (const ControlDesc& c : desc.controls)
    if (model.control(desc.name, c.name) == hwnd) return std::string(c.name);
  return "a window of class " + std::to_string(GetClassLongPtrW(hwnd, GCW_ATOM));
}

// Where the control's window lies in the client area, in layout units: as
// described, but a label its canvas draws covers the row of the canvas it
// scrolls along.
RECT describedPlace(const WindowDesc& desc, const ControlDesc& c) {
  const POINT corner = clientCorner(desc, c);
  RECT place{corner.x, corner.y, corner.x + c.rect.width, corner.y + c.rect.height};
  if (const ControlDesc* canvas = desc.find(c.parent);
      c.kind == Kind::Label && canvas && canvas->kind == Kind::Canvas) {
    place.left = clientCorner(desc, *canvas).x;
    place.right = place.left + canvas->rect.width;
  }
  return place;
}

RECT clientRectOf(HWND control, HWND window) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

class WindowLayout : public ModelTest, public ::testing::WithParamInterface<std::string_view> {
 protected:
  // Every page of every tab control of the window in turn, the pages a tab
  // control lies on shown with it (a window without one: once), each step
  // run with that page shown.
  void onEveryPage(const WindowDesc& desc, const std::function<void(const std::string&)>& step) {
    bool anyTab = false;
    for (const ControlDesc& c : desc.controls) {
      if (c.kind != Kind::TabControl) continue;
      anyTab = true;
      HWND tab = shown(desc.name, c.name);
      for (std::size_t page = 0; page < c.pages.size(); ++page) {
        showPage(tab, static_cast<int>(page));
        step(std::string(c.name) + " page " + std::to_string(page));
      }
      showPage(tab, c.currentPage);
    }
    if (!anyTab) step("no pages");
  }
};

TEST_P(WindowLayout, EveryRecordIsANativeControlAsDescribed) {
  const WindowDesc& desc = *findWindowDescription(GetParam());
  model->setSeams(seams(/*makePagesWhenIdle=*/false));
  HWND window = open(desc.name);
  ASSERT_NE(window, nullptr);
  const Scale scale(window);
  RECT client{};
  GetClientRect(window, &client);
  // What the window shows at first is made with it; a record on another
  // page has its window made when the page is first shown.
  for (const ControlDesc& c : desc.controls) {
    if (c.kind == Kind::Timer) continue;
    EXPECT_EQ(model->control(desc.name, c.name) != nullptr, onPagesShownAtStart(desc, c)) << c.name;
  }
  for (const ControlDesc& c : desc.controls) {
    SCOPED_TRACE(std::string(c.name));
    HWND h = shown(desc.name, c.name);
    if (c.kind == Kind::Timer) {
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(model->read(desc.name, c.name, Property::Interval),
                Value(std::int64_t{c.interval}));
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetAncestor(h, GA_ROOT), window);
    const NativeKind kind = nativeKind(c.kind);
    EXPECT_EQ(classOf(h), kind.windowClass);
    // Never subclassed: under Wine a subclass costs each message a request to
    // the window server.
    EXPECT_EQ(GetWindowLongPtrW(h, GWLP_WNDPROC), GetClassLongPtrW(h, GCLP_WNDPROC));
    if (madeFromProgramsClass(classOf(h))) {
      EXPECT_EQ(reinterpret_cast<HMODULE>(GetClassLongPtrW(h, GCLP_HMODULE)),
                GetModuleHandleW(nullptr));
    }
    const LONG style = static_cast<LONG>(GetWindowLongPtrW(h, GWL_STYLE));
    if (kind.buttonType >= 0) {
      EXPECT_EQ(style & BS_TYPEMASK, kind.buttonType);
    }

    // Closed combo boxes too: their list drops below that.
    const RECT actual = clientRectOf(h, window);
    if (c.kind == Kind::StatusBar) {
      EXPECT_EQ(show(RECT{0, actual.top, client.right, client.bottom}), show(actual));
      EXPECT_TRUE(scale.matches(actual.bottom - actual.top, c.rect.height)) << show(actual);
    } else {
      const RECT expected = describedPlace(desc, c);
      EXPECT_TRUE(scale.placed(actual, expected)) << show(actual) << " for " << show(expected);
    }

    EXPECT_EQ((style & WS_VISIBLE) != 0, visibleWithItsPage(desc, c));
    EXPECT_EQ((style & WS_DISABLED) != 0, c.disabled);
    EXPECT_EQ((style & WS_TABSTOP) != 0, c.isTabStop());

    switch (c.kind) {
      case Kind::Label:
      case Kind::HyperlinkLabel:
      case Kind::PushButton:
      case Kind::GroupBox:
        EXPECT_EQ(textOf(h), wide(c.text));
        break;
      case Kind::CheckBox:
      case Kind::RadioButton:
        EXPECT_EQ(textOf(h), wide(c.text));
        EXPECT_EQ(SendMessageW(h, BM_GETCHECK, 0, 0), c.checked ? BST_CHECKED : BST_UNCHECKED);
        break;
      case Kind::EditBox: {
        std::wstring text = wide(c.text);
        EXPECT_EQ(textOf(h), text);
        EXPECT_EQ((style & ES_CENTER) != 0, c.align == Align::Centre);
        EXPECT_EQ((style & ES_MULTILINE) != 0, c.multiLine);
        EXPECT_EQ((style & ES_PASSWORD) != 0, c.passwordMask != 0);
        // A sunken edge, unless the record asks for a plain line (which
        // the edit control draws itself).
        const auto exStyle = GetWindowLongPtrW(h, GWL_EXSTYLE);
        EXPECT_EQ((exStyle & WS_EX_CLIENTEDGE) != 0, c.border && !c.plainBorder);
        break;
      }
      case Kind::ComboBox: {
        ASSERT_EQ(SendMessageW(h, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.items.size()));
        for (std::size_t i = 0; i < c.items.size(); ++i) {
          wchar_t item[256] = {};
          SendMessageW(h, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
          EXPECT_EQ(std::wstring(item), wide(c.items[i]));
        }
        EXPECT_EQ(SendMessageW(h, CB_GETCURSEL, 0, 0), c.selected);
        EXPECT_EQ((style & 0x3) == CBS_DROPDOWN, c.editable);
        break;
      }
      case Kind::ListBox:
        EXPECT_EQ(SendMessageW(h, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.items.size()));
        break;
      case Kind::Slider:
        EXPECT_EQ(SendMessageW(h, TBM_GETRANGEMIN, 0, 0), c.slider.minimum);
        EXPECT_EQ(SendMessageW(h, TBM_GETRANGEMAX, 0, 0), c.slider.maximum);
        EXPECT_EQ(SendMessageW(h, TBM_GETPOS, 0, 0), c.slider.position);
        EXPECT_EQ(SendMessageW(h, TBM_GETPAGESIZE, 0, 0), c.slider.pageStep);
        EXPECT_EQ(SendMessageW(h, TBM_GETLINESIZE, 0, 0), c.slider.lineStep);
        break;
      case Kind::TabControl:
        ASSERT_EQ(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(c.pages.size()));
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
          wchar_t name[128] = {};
          TCITEMW item{};
          item.mask = TCIF_TEXT;
          item.pszText = name;
          item.cchTextMax = 128;
          SendMessageW(h, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
          EXPECT_EQ(std::wstring(name), wide(c.pages[i]));
        }
        EXPECT_EQ(SendMessageW(h, TCM_GETCURSEL, 0, 0), c.currentPage);
        break;
      case Kind::StatusBar:
        ASSERT_EQ(SendMessageW(h, SB_GETPARTS, 0, 0), static_cast<LRESULT>(c.parts.size()));
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
          wchar_t text[256] = {};
          SendMessageW(h, SB_GETTEXTW, i, reinterpret_cast<LPARAM>(text));
          EXPECT_EQ(std::wstring(text), wide(c.parts[i].text));
        }
        break;
      default:
        break;
    }

    // The record's font, or 宋体 with 12-pixel characters, on every control
    // that draws text.
    if (c.kind != Kind::WebBrowser && c.kind != Kind::Slider) {
      LOGFONTW font{};
      ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)),
                             sizeof(font), &font));
      const bool own = c.font.has_value();
      EXPECT_EQ(std::wstring(font.lfFaceName),
                own && !c.font->face.empty() ? wide(c.font->face) : std::wstring(L"宋体"));
      EXPECT_TRUE(scale.matches(font.lfHeight, own && c.font->height != 0 ? c.font->height : -12))
          << font.lfHeight;
      EXPECT_EQ(font.lfWeight, own ? c.font->weight : 400);
      EXPECT_EQ(font.lfUnderline != 0, own && c.font->underline);
    }
  }
}

bool takesInput(Kind kind) {
  switch (kind) {
    case Kind::EditBox:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::ComboBox:
    case Kind::ListBox:
    case Kind::Slider:
    case Kind::PushButton:
      return true;
    default:
      return false;
  }
}

// What of a control must be seen, in screen coordinates: all of it, but of a
// check box or radio button only its square and its caption, which may end
// well before its box does.
RECT mustBeSeen(HWND h, Kind kind) {
  RECT r{};
  GetWindowRect(h, &r);
  if (kind != Kind::CheckBox && kind != Kind::RadioButton) return r;
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
  const std::wstring text = textOf(h);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  const Scale scale(GetAncestor(h, GA_ROOT));
  const int kSquareAndGap = static_cast<int>(scale(13 + 4));
  const int height = std::max<int>(extent.cy, static_cast<int>(scale(13)));
  const int top = r.top + (r.bottom - r.top - height) / 2;
  return RECT{r.left, top, std::min<LONG>(r.right, r.left + kSquareAndGap + extent.cx),
              top + height};
}

// A control created later lies under the earlier ones unless the builder
// says otherwise: nothing a user types into, clicks or reads on an input
// control may lie under a visible sibling above it.
TEST_P(WindowLayout, NoInputControlLiesUnderAVisibleSibling) {
  const WindowDesc& desc = *findWindowDescription(GetParam());
  HWND window = open(desc.name);
  ASSERT_NE(window, nullptr);
  onEveryPage(desc, [&](const std::string& page) {
    SCOPED_TRACE(page);
    for (const ControlDesc& c : desc.controls) {
      HWND h = model->control(desc.name, c.name);
      if (!h || !takesInput(c.kind) || !IsWindowVisible(h)) continue;
      const RECT seen = mustBeSeen(h, c.kind);
      for (HWND above = GetWindow(h, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        RECT other{};
        GetWindowRect(above, &other);
        RECT both{};
        if (IsWindowVisible(above) && IntersectRect(&both, &seen, &other))
          ADD_FAILURE() << c.name << " lies under " << narrowName(desc, *model, above) << " at "
                        << show(both);
      }
    }
  });
}

// Tab and Shift-Tab go round the tab stops shown, in the order of the
// records, whatever lies above what.
TEST_P(WindowLayout, TabGoesThroughTheControlsInRecordOrder) {
  const WindowDesc& desc = *findWindowDescription(GetParam());
  HWND window = open(desc.name);
  ASSERT_NE(window, nullptr);
  onEveryPage(desc, [&](const std::string& page) {
    SCOPED_TRACE(page);
    std::vector<std::string_view> order;
    for (const ControlDesc& c : desc.controls) {
      HWND h = model->control(desc.name, c.name);
      if (h && c.isTabStop() && IsWindowVisible(h) && IsWindowEnabled(h)) order.push_back(c.name);
    }
    ASSERT_FALSE(order.empty());
    auto focusedName = [&]() -> std::string_view {
      HWND focus = GetFocus();
      for (std::string_view name : order) {
        HWND h = model->control(desc.name, name);
        if (focus == h || IsChild(h, focus)) return name;
      }
      return "(another window)";
    };
    SetFocus(model->control(desc.name, order.front()));
    for (std::size_t i = 1; i <= order.size(); ++i) {
      pressTab(false);
      EXPECT_EQ(focusedName(), order[i % order.size()]) << "Tab number " << i;
    }
    for (std::size_t i = 1; i <= order.size(); ++i) {
      pressTab(true);
      EXPECT_EQ(focusedName(), order[(order.size() * 2 - i) % order.size()])
          << "Shift-Tab number " << i;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(ThreeWindows, WindowLayout,
                         ::testing::Values(kMainWindow, kWebWindow, kServiceWindow));

// The client area is the outer size less the frame the layouts were drawn
// for, and a window reads back its description's outer size.
struct Frame {
  std::string_view window;
  SIZE client;
  std::int64_t width;
  std::int64_t height;
  const wchar_t* caption;
};

TEST_F(ModelTest, ClientAreaIsTheOuterSizeLessTheLayoutFrame) {
  const Frame rows[] = {
      {kMainWindow, {388, 521}, 394, 550, nullptr},
      {kWebWindow, {1016, 737}, 1024, 768, nullptr},
      {kServiceWindow, {274, 221}, 280, 250, L"连线售后客服"},
  };
  for (const Frame& row : rows) {
    SCOPED_TRACE(std::string(row.window));
    HWND window = open(row.window);
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    // The system keeps a window within the largest size it lets one have,
    // about the screen's (a 1024 x 768 window at 150 % on the test's
    // 1280 x 1024 screen does not fit).
    const Scale scale(window);
    if (scale(row.width) <= GetSystemMetrics(SM_CXMAXTRACK) &&
        scale(row.height) <= GetSystemMetrics(SM_CYMAXTRACK)) {
      EXPECT_TRUE(scale.matches(client.right, row.client.cx)) << client.right;
      EXPECT_TRUE(scale.matches(client.bottom, row.client.cy)) << client.bottom;
      EXPECT_EQ(model->read(row.window, kSelf, Property::Width), Value(row.width));
      EXPECT_EQ(model->read(row.window, kSelf, Property::Height), Value(row.height));
    }
    if (row.caption) {
      EXPECT_EQ(textOf(window), row.caption);
    }
    // Only 主窗口 carries an icon.
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0) != 0, row.window == kMainWindow);
  }
}

TEST_F(ModelTest, PinnedRowsReadAsInTheTables) {
  ASSERT_NE(open(kMainWindow), nullptr);
  for (const auto& row : ui::testing::main_window_pinned_rows()) {
    SCOPED_TRACE(row.control);
    EXPECT_EQ(model->read(kMainWindow, row.control, row.property), row.expected);
  }
}

struct PinnedPlace {
  const char* control;
  RECT client;  // in 主窗口's client coordinates
};

TEST_F(ModelTest, PinnedControlsSitWhereTheTablesPutThem) {
  const PinnedPlace rows[] = {
      {"画板1", {8, 8, 392, 32}},
      {"公告标签", {8, 14, 392, 30}},  // the canvas's row at 6 that it scrolls along
      {"选择夹1", {-2, 32, 390, 456}},
      {"按钮9", {8, 466, 93, 495}},
      {"启动", {121, 468, 184, 493}},   // 分组框9 at 112, 458
      {"分组框3", {18, 57, 370, 177}},  // page 1 of 选择夹1 at -2, 32
      {"超文本浏览框1", {6, 56, 382, 304}},
      {"分组框4", {408, 469, 720, 605}},  // outside the client area
      {"选择框16", {436, 577, 664, 597}},
  };
  HWND window = open(kMainWindow);
  ASSERT_NE(window, nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.control);
    HWND h = shown(kMainWindow, row.control);
    ASSERT_NE(h, nullptr);
    const RECT actual = clientRectOf(h, window);
    EXPECT_TRUE(Scale(window).placed(actual, row.client)) << show(actual);
  }
}

// The run says which DPI it means the screen to have; the windows open at it.
TEST_F(ModelTest, WindowsOpenAtTheScreensDpi) {
  ASSERT_TRUE(dpiAware);
  const char* expected = std::getenv("QINGLAN_EXPECTED_DPI");
  HWND window = open(kMainWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetDpiForWindow(window), expected ? std::strtoul(expected, nullptr, 10) : 96u);
}

// A window moved to a screen of another DPI is scaled again, fonts and its
// own size included, while its properties keep reading layout units; moved
// back it is as it was. Each window goes as far as the test screen holds it.
struct DpiMove {
  std::string_view window;
  SIZE client;
  std::int64_t width;
  std::int64_t height;
  std::vector<UINT> dpis;  // then back to where it started
};

TEST_F(ModelTest, AWindowMovedToAnotherDpiIsScaledAgain) {
  const DpiMove rows[] = {
      {kMainWindow, {388, 521}, 394, 550, {144, 120}},
      {kServiceWindow, {274, 221}, 280, 250, {192}},
  };
  for (const DpiMove& row : rows) {
    SCOPED_TRACE(std::string(row.window));
    HWND window = open(row.window);
    ASSERT_NE(window, nullptr);
    std::vector<UINT> dpis = row.dpis;
    dpis.push_back(GetDpiForWindow(window));
    int page = 0;
    for (const UINT dpi : dpis) {
      SCOPED_TRACE(dpi);
      RECT outer{};
      GetWindowRect(window, &outer);
      SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&outer));
      // A page first shown after the move is made at the new DPI; the
      // pages made before are scaled with the rest.
      if (HWND tab = model->control(row.window, "选择夹1")) showPage(tab, ++page);
      const Scale scale = [&] {
        Scale s(window);
        s.dpi = dpi;  // a message sent by hand: the system still says the old one
        return s;
      }();
      RECT client{};
      GetClientRect(window, &client);
      EXPECT_TRUE(scale.matches(client.right, row.client.cx)) << client.right;
      EXPECT_TRUE(scale.matches(client.bottom, row.client.cy)) << client.bottom;
      EXPECT_EQ(model->read(row.window, kSelf, Property::Width), Value(row.width));
      EXPECT_EQ(model->read(row.window, kSelf, Property::Height), Value(row.height));
      const WindowDesc& desc = *findWindowDescription(row.window);
      for (const ControlDesc& c : desc.controls) {
        HWND h = model->control(row.window, c.name);
        if (!h || c.kind == Kind::StatusBar) continue;
        const RECT expected = describedPlace(desc, c);
        const RECT actual = clientRectOf(h, window);
        EXPECT_TRUE(scale.placed(actual, expected))
            << c.name << " at " << show(actual) << " for " << show(expected);
        EXPECT_EQ(model->read(row.window, c.name, Property::Left),
                  Value(std::int64_t{c.rect.left}));
        LOGFONTW font{};
        if (c.kind != Kind::WebBrowser && c.kind != Kind::Slider &&
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof(font),
                       &font)) {
          const int units = c.font && c.font->height != 0 ? c.font->height : -12;
          EXPECT_TRUE(scale.matches(font.lfHeight, units)) << c.name << " font " << font.lfHeight;
        }
      }
    }
  }
}

struct EditBorder {
  std::string_view window;
  const char* control;
  bool plain;
};

// A plain border is one line of the window-frame colour with the field's
// ground right inside it; a sunken edge has two lines of shadow.
TEST_F(ModelTest, EditBoxesShowTheirBorders) {
  const EditBorder rows[] = {
      {kServiceWindow, "编辑框1", true},
      {kServiceWindow, "编辑框2", true},  // disabled: the same line
      {kWebWindow, "编辑框1", false},
  };
  for (const EditBorder& row : rows) {
    SCOPED_TRACE(row.control);
    HWND window = open(row.window);
    ASSERT_NE(window, nullptr);
    HWND edit = model->control(row.window, row.control);
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    RECT r{};
    GetWindowRect(edit, &r);
    HDC dc = GetWindowDC(edit);
    const int middle = (r.bottom - r.top) / 2;
    const COLORREF outer = GetPixel(dc, 0, middle);
    const COLORREF inner = GetPixel(dc, 1, middle);
    ReleaseDC(edit, dc);
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    EXPECT_EQ(outer == frame && inner != frame, row.plain)
        << std::hex << "outer " << outer << " inner " << inner;
  }
}

// Colours come through the controls' colour messages: ask the window as a
// control would when it paints.
struct Colours {
  const char* control;
  COLORREF text;
};

TEST_F(ModelTest, ControlsPaintInTheirDescribedColours) {
  const Colours rows[] = {
      {"选择框32", RGB(0x00, 0x80, 0x00)},    {"标签36", RGB(0xFF, 0x00, 0x00)},
      {"标_软件版本", RGB(0x00, 0x00, 0x80)}, {"公告标签", RGB(0xFF, 0x00, 0x00)},
      {"标签2", RGB(0x00, 0x00, 0xFF)},  // a hyperlink label: link blue
  };
  HWND window = open(kMainWindow);
  ASSERT_NE(window, nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.control);
    HWND h = shown(kMainWindow, row.control);
    ASSERT_NE(h, nullptr);
    HDC dc = GetDC(h);
    SetTextColor(dc, RGB(1, 2, 3));
    EXPECT_NE(SendMessageW(GetParent(h), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(h)),
              0);
    EXPECT_EQ(GetTextColor(dc), row.text);
    ReleaseDC(h, dc);
  }
}

COLORREF linkColour(HWND link) {
  HDC dc = GetDC(link);
  SendMessageW(GetParent(link), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(link));
  const COLORREF colour = GetTextColor(dc);
  ReleaseDC(link, dc);
  return colour;
}

TEST_F(ModelTest, HyperlinkLabelsTurnRedUnderThePointer) {
  ASSERT_NE(open(kMainWindow), nullptr);
  HWND link = model->control(kMainWindow, "标签2");
  EXPECT_EQ(linkColour(link), RGB(0, 0, 255));
  SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(linkColour(link), RGB(255, 0, 0));
  SendMessageW(link, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(linkColour(link), RGB(0, 0, 255));
}

// A group box with a background colour fills its ground between the
// controls it holds; the picture box holds the crosshair file's bytes.
TEST_F(ModelTest, GroupBoxGroundAndPictureAreShown) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  RedrawWindow(main, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC dc = GetDC(main);
  // Between 启动 and 按钮12 inside 分组框9 (112, 458).
  const Scale scale(main);
  EXPECT_EQ(GetPixel(dc, static_cast<int>(scale(112 + 84)), static_cast<int>(scale(458 + 22))),
            RGB(0xEC, 0xEC, 0xEC));
  ReleaseDC(main, dc);
  // A group box without a colour of its own shows the window's ground: the
  // first one on 选择夹1's page 1, at a point no control of it covers.
  HWND tab = model->control(kMainWindow, "选择夹1");
  SendMessageW(tab, TCM_SETCURSEL, 1, 0);
  NMHDR change{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), TCN_SELCHANGE};
  SendMessageW(main, WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
  HWND group = model->control(kMainWindow, "分组框3");
  RedrawWindow(main, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT r{};
  GetClientRect(group, &r);
  HDC groupDc = GetDC(group);
  POINT free{-1, -1};
  for (int y = r.bottom / 2; y < r.bottom - 4 && free.x < 0; ++y)
    for (int x = 8; x < r.right - 8; ++x) {
      POINT p{x, y};
      ClientToScreen(group, &p);
      HWND under = WindowFromPoint(p);
      if (under == group || under == main) {
        free = {x, y};
        break;
      }
    }
  ASSERT_GE(free.x, 0);
  EXPECT_EQ(GetPixel(groupDc, free.x, free.y), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(group, groupDc);
  const auto cur = testAsset(Asset::CrosshairCursor);
  EXPECT_EQ(model->read(kMainWindow, "图片框1", Property::Picture),
            Value(Bytes(cur.begin(), cur.end())));
}

}  // namespace
}  // namespace qinglan::ui::win32::testing
