// The three windows as the Win32 model builds them, under Wine: every record
// of every description against the child window made for it (class, place in
// client coordinates, text, styles, initial values, font), and rows copied by
// hand from the layout tables.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>

#include "tests/support/main_window_pinned_rows.h"
#include "tests/windows/win32_model_fixture.h"
#include "ui/descriptions.h"

namespace qinglan::ui::win32::testing {
namespace {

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
  const wchar_t* windowClass;
  LONG buttonType = -1;
};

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

// Shown when it and every container up to the window are visible and every
// tab control on the way shows the page it lies on.
bool shownAtStart(const WindowDesc& window, const ControlDesc& c) {
  if (!c.visible) return false;
  for (const ControlDesc* child = &c; !child->parent.empty();) {
    const ControlDesc* parent = window.find(child->parent);
    if (!parent->visible) return false;
    if (parent->kind == Kind::TabControl && parent->currentPage != child->page) return false;
    child = parent;
  }
  return true;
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

class WindowLayout : public ModelTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(WindowLayout, EveryRecordIsANativeControlAsDescribed) {
  const WindowDesc& desc = *findWindowDescription(GetParam());
  HWND window = open(desc.name);
  ASSERT_NE(window, nullptr);
  RECT client{};
  GetClientRect(window, &client);
  for (const ControlDesc& c : desc.controls) {
    SCOPED_TRACE(std::string(c.name));
    HWND h = model->control(desc.name, c.name);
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
    const LONG style = static_cast<LONG>(GetWindowLongPtrW(h, GWL_STYLE));
    if (kind.buttonType >= 0) {
      EXPECT_EQ(style & BS_TYPEMASK, kind.buttonType);
    }

    RECT expected{};
    if (c.kind == Kind::StatusBar) {
      expected = RECT{0, client.bottom - c.rect.height, client.right, client.bottom};
    } else {
      const POINT corner = clientCorner(desc, c);
      expected = RECT{corner.x, corner.y, corner.x + c.rect.width, corner.y + c.rect.height};
    }
    RECT actual = clientRectOf(h, window);
    // The system makes a closed combo box as high as its font needs (22
    // pixels for 宋体 12 under Wine, 20 in the tables); the rest is placed
    // as described.
    if (c.kind == Kind::ComboBox) expected.bottom = actual.bottom;
    // A label its canvas draws covers the row of the canvas it scrolls along.
    if (const ControlDesc* canvas = desc.find(c.parent);
        c.kind == Kind::Label && canvas && canvas->kind == Kind::Canvas) {
      expected.left = clientCorner(desc, *canvas).x;
      expected.right = expected.left + canvas->rect.width;
    }
    EXPECT_EQ(show(actual), show(expected));

    EXPECT_EQ((style & WS_VISIBLE) != 0, shownAtStart(desc, c));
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
      EXPECT_EQ(font.lfHeight, own && c.font->height != 0 ? c.font->height : -12);
      EXPECT_EQ(font.lfWeight, own ? c.font->weight : 400);
      EXPECT_EQ(font.lfUnderline != 0, own && c.font->underline);
    }
  }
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
    EXPECT_EQ(client.right, row.client.cx);
    EXPECT_EQ(client.bottom, row.client.cy);
    EXPECT_EQ(model->read(row.window, kSelf, Property::Width), Value(row.width));
    EXPECT_EQ(model->read(row.window, kSelf, Property::Height), Value(row.height));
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
    HWND h = model->control(kMainWindow, row.control);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(show(clientRectOf(h, window)), show(row.client));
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
    HWND h = model->control(kMainWindow, row.control);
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
  EXPECT_EQ(GetPixel(dc, 112 + 84, 458 + 22), RGB(0xEC, 0xEC, 0xEC));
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
