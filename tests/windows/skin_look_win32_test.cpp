// A skin on the native controls: attached through the program's own skin
// code, it gives every control the colours it asks its window for when it
// paints, while a control's own colour from its description stays; push
// buttons and tabs are drawn in it; attaching again replaces the brushes instead of
// piling them up.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/composition.h"
#include "app/skin.h"
#include "app/skin_library.h"
#include "app/skin_table.h"
#include "app/win32/native_look_win32.h"
#include "assets/assets.h"
#include "ui/window_model.h"
#include "win32_model_fixture.h"

namespace qinglan::ui::win32::testing {
namespace {

namespace fs = std::filesystem;
using app::SkinRole;

COLORREF colorRef(Rgb rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

COLORREF brushColour(HBRUSH brush) {
  LOGBRUSH logical{};
  if (!brush || GetObjectW(brush, sizeof logical, &logical) != sizeof logical) return CLR_INVALID;
  return logical.lbColor;
}

// What a control gets when it asks its window for its colours as it paints.
struct Answer {
  COLORREF text;
  COLORREF back;
  HBRUSH brush;
};

Answer ask(HWND parent, UINT message, HWND control) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
      parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  const Answer answer{GetTextColor(dc), GetBkColor(dc), brush};
  DeleteDC(dc);
  return answer;
}

// A memory bitmap to draw into and read back.
class Canvas {
 public:
  Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class SkinLook : public ModelTest {
 protected:
  SkinLook() {
    dir = fs::temp_directory_path() / ("skin-look-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    skin = std::make_unique<app::Skin>(
        dir, assets::asset(app::kSkinLibraryAsset),
        [this](const app::SkinLook& look) { model->setLook(app::native_look(look)); });
  }
  ~SkinLook() override {
    model.reset();
    fs::remove_all(dir);
  }

  COLORREF role(int number, SkinRole r) const { return colorRef((*app::skin_colours(number))[r]); }

  // With the pages it lies on shown: a page's controls are made when it is
  // first shown.
  HWND control(std::string_view window, std::string_view name) {
    HWND h = shown(window, name);
    EXPECT_NE(h, nullptr) << name;
    return h;
  }

  fs::path dir;
  std::unique_ptr<app::Skin> skin;
};

// A colour in a row: a role of the attached skin, or a fixed colour that the
// control's description names.
struct Colour {
  std::optional<SkinRole> role;
  COLORREF fixed = 0;
};
Colour of(SkinRole role) {
  return {role};
}
Colour fixed(COLORREF colour) {
  return {std::nullopt, colour};
}

struct Row {
  std::string_view window;
  const char* control;
  UINT message;
  Colour text;
  Colour ground;
};

TEST_F(SkinLook, ControlsTakeTheSkinsColoursAndKeepTheirOwn) {
  constexpr int kSkin = 8;
  // clang-format off
  const Row rows[] = {
      // On a tab page, in a group box without a colour of its own.
      {kMainWindow,    "标签4",     WM_CTLCOLORSTATIC,  of(SkinRole::Text),         of(SkinRole::Panel)},
      {kMainWindow,    "分组框3",   WM_CTLCOLORSTATIC,  of(SkinRole::AccentDark),   of(SkinRole::Panel)},
      {kMainWindow,    "滑块条1",   WM_CTLCOLORSTATIC,  of(SkinRole::Text),         of(SkinRole::Panel)},
      {kMainWindow,    "选择框32",  WM_CTLCOLORSTATIC,  fixed(RGB(0, 0x80, 0)),     of(SkinRole::Panel)},
      {kMainWindow,    "标签36",    WM_CTLCOLORSTATIC,  fixed(RGB(0xFF, 0, 0)),     of(SkinRole::Panel)},
      {kMainWindow,    "标签79",    WM_CTLCOLORSTATIC,  of(SkinRole::Text),         fixed(RGB(0x80, 0x80, 0xFF))},
      {kMainWindow,    "编辑框37",  WM_CTLCOLOREDIT,    of(SkinRole::Text),         of(SkinRole::Field)},
      {kMainWindow,    "列表框4",   WM_CTLCOLORLISTBOX, of(SkinRole::Text),         of(SkinRole::Field)},
      // On the window itself, on its canvas, in a group box with a colour.
      {kMainWindow,    "画板1",     WM_CTLCOLORSTATIC,  of(SkinRole::Text),         of(SkinRole::Window)},
      {kMainWindow,    "公告标签",  WM_CTLCOLORSTATIC,  fixed(RGB(0xFF, 0, 0)),     of(SkinRole::Window)},
      {kMainWindow,    "标_软件版本", WM_CTLCOLORSTATIC, fixed(RGB(0, 0, 0x80)),    of(SkinRole::Window)},
      {kMainWindow,    "标签2",     WM_CTLCOLORSTATIC,  fixed(RGB(0, 0, 0xFF)),     of(SkinRole::Window)},
      {kMainWindow,    "分组框9",   WM_CTLCOLORSTATIC,  of(SkinRole::AccentDark),   fixed(RGB(0xEC, 0xEC, 0xEC))},
      // A window opened after the skin; a disabled edit box with its own ground.
      {kServiceWindow, "编辑框1",   WM_CTLCOLOREDIT,    of(SkinRole::Text),         fixed(RGB(0xFF, 0xFF, 0xFF))},
      {kServiceWindow, "编辑框2",   WM_CTLCOLORSTATIC,  of(SkinRole::MutedText),    fixed(RGB(0xFF, 0xFF, 0xFF))},
  };
  // clang-format on
  ASSERT_NE(open(kMainWindow), nullptr);
  skin->attach(kSkin);
  ASSERT_NE(open(kServiceWindow), nullptr);
  auto colour = [&](const Colour& c) { return c.role ? role(kSkin, *c.role) : c.fixed; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    HWND h = control(row.window, row.control);
    if (!h) continue;
    const Answer answer = ask(GetParent(h), row.message, h);
    EXPECT_EQ(answer.text, colour(row.text));
    EXPECT_EQ(answer.back, colour(row.ground));
    EXPECT_EQ(brushColour(answer.brush), colour(row.ground));
  }
}

TEST_F(SkinLook, AComboBoxsEditBoxAndTheWindowsGroundTakeTheSkin) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  skin->attach(8);
  // The edit box inside an editable combo box asks for the combo box.
  HWND combo = control(kMainWindow, "组合框2");
  HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  const Answer answer = ask(combo, WM_CTLCOLOREDIT, edit);
  EXPECT_EQ(brushColour(answer.brush), role(8, SkinRole::Field));
  EXPECT_EQ(answer.text, role(8, SkinRole::Text));
  // The window's own ground, where no control lies.
  Canvas canvas(8, 8);
  EXPECT_NE(SendMessageW(main, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0), 0);
  EXPECT_EQ(canvas.at(4, 4), role(8, SkinRole::Window));
}

// A push button is drawn by its window: the skin's border and face in each
// of its states, its caption in the text colour.
struct ButtonState {
  const char* name = nullptr;
  UINT state = 0;
  bool underPointer = false;
  SkinRole border{};
  std::optional<SkinRole> face;  // flat; none: shaded from shadeFrom to shadeTo
  SkinRole shadeFrom = SkinRole::ButtonTop;
  SkinRole shadeTo = SkinRole::ButtonBottom;
};

TEST_F(SkinLook, PushButtonsAreDrawnInTheSkinInEachState) {
  const ButtonState states[] = {
      {"normal", 0, false, SkinRole::AccentDark, std::nullopt},
      {"pressed", ODS_SELECTED, false, SkinRole::AccentDark, SkinRole::AccentLight},
      {"focused", ODS_FOCUS, false, SkinRole::Accent, std::nullopt},
      {"disabled", ODS_DISABLED, false, SkinRole::MutedText, SkinRole::Panel},
      {"under the pointer", 0, true, SkinRole::Accent, std::nullopt, SkinRole::Field,
       SkinRole::AccentLight},
      {"pressed under the pointer", ODS_SELECTED, true, SkinRole::AccentDark,
       SkinRole::AccentLight},
  };
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  HWND button = control(kMainWindow, "按钮9");
  skin->attach(8);
  EXPECT_EQ(GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  RECT r{};
  GetClientRect(button, &r);
  const int w = r.right;
  const int h = r.bottom;
  for (const ButtonState& s : states) {
    SCOPED_TRACE(s.name);
    SendMessageW(button, s.underPointer ? WM_MOUSEMOVE : WM_MOUSELEAVE, 0, MAKELPARAM(3, 3));
    Canvas canvas(w, h);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(button));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = s.state;
    item.hwndItem = button;
    item.hDC = canvas.dc();
    item.rcItem = r;
    EXPECT_TRUE(SendMessageW(main, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(canvas.at(0, h / 2), role(8, s.border));
    EXPECT_EQ(canvas.at(w / 2, 0), role(8, s.border));
    // Left of the caption: the face.
    const COLORREF top = canvas.at(3, 2);
    const COLORREF bottom = canvas.at(3, h - 3);
    if (s.face) {
      EXPECT_EQ(top, role(8, *s.face));
      EXPECT_EQ(bottom, role(8, *s.face));
    } else {
      const COLORREF from = role(8, s.shadeFrom);
      const COLORREF to = role(8, s.shadeTo);
      auto between = [](int a, int value, int b) {
        return std::min(a, b) <= value && value <= std::max(a, b);
      };
      for (COLORREF c : {top, bottom}) {
        EXPECT_TRUE(between(GetRValue(from), GetRValue(c), GetRValue(to)) &&
                    between(GetGValue(from), GetGValue(c), GetGValue(to)) &&
                    between(GetBValue(from), GetBValue(c), GetBValue(to)))
            << std::hex << c;
      }
      EXPECT_NE(top, bottom);  // shaded, not flat
    }
  }
}

// Tabs are drawn by their window as well: the selected one as part of its
// page, with an edge in the accent colour; the others on what their tab
// control lies on.
struct TabRow {
  const char* tabControl;
  UINT state;
  SkinRole ground;
  SkinRole edge;  // the top row
};

TEST_F(SkinLook, TabsAreDrawnInTheSkin) {
  const TabRow rows[] = {
      {"选择夹1", ODS_SELECTED, SkinRole::Panel, SkinRole::Accent},
      {"选择夹1", 0, SkinRole::Window, SkinRole::Window},
      {"选择夹3", 0, SkinRole::Panel, SkinRole::Panel},  // on a page of 选择夹1
  };
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  skin->attach(8);
  for (const TabRow& row : rows) {
    SCOPED_TRACE(std::string(row.tabControl) + (row.state ? " selected" : ""));
    HWND tab = control(kMainWindow, row.tabControl);
    ASSERT_TRUE(GetWindowLongPtrW(tab, GWL_STYLE) & TCS_OWNERDRAWFIXED);
    RECT r{};
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
    OffsetRect(&r, -r.left, -r.top);
    Canvas canvas(r.right, r.bottom);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_TAB;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(tab));
    item.itemID = 0;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = row.state;
    item.hwndItem = tab;
    item.hDC = canvas.dc();
    item.rcItem = r;
    EXPECT_TRUE(SendMessageW(main, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(canvas.at(1, r.bottom - 2), role(8, row.ground));
    EXPECT_EQ(canvas.at(r.right / 2, 0), role(8, row.edge));
  }
}

TEST_F(SkinLook, AttachingAgainReplacesTheBrushesAndTheColours) {
  HWND main = open(kMainWindow);
  ASSERT_NE(main, nullptr);
  HWND label = control(kMainWindow, "标签4");
  skin->attach(8);
  const HBRUSH first = ask(GetParent(label), WM_CTLCOLORSTATIC, label).brush;
  ASSERT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_BRUSH));
  // Windows counts the process's GDI objects; Wine answers 0 and the check
  // below on the brush handles carries the test there.
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 20; ++i) skin->attach(i % 2 ? 8 : 3);
  model->dispatchPending();
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
  EXPECT_EQ(GetObjectType(first), 0u) << "the first skin's brush is still there";

  // The last skin's colours, whatever came before.
  skin->attach(3);
  Answer answer = ask(GetParent(label), WM_CTLCOLORSTATIC, label);
  EXPECT_EQ(brushColour(answer.brush), role(3, SkinRole::Panel));
  EXPECT_EQ(answer.text, role(3, SkinRole::Text));
  // The window model takes its brushes with it.
  model.reset();
  EXPECT_EQ(GetObjectType(answer.brush), 0u);
}

// The program itself attaches its skin when 主窗口 is created: the skin
// library lands in the directory it is given, and the controls take skin 8.
TEST(SkinLookProgram, MainWindowIsDrawnInTheProgramsSkin) {
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  const fs::path dir =
      fs::temp_directory_path() / ("skin-program-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    app::Environment environment;
    environment.textServer = "http://127.0.0.1:9";  // nothing listens: every text is empty
    environment.skinDirectory = dir;
    environment.seams.messageBox = [](std::string_view, Buttons) { return kOk; };
    app::Program program(environment);
    program.start();
    EXPECT_TRUE(fs::exists(dir / app::kSkinLibraryFileName));
    showPage(program.model().control(kMainWindow, "选择夹1"), 1);  // 标签4's page
    HWND label = program.model().control(kMainWindow, "标签4");
    ASSERT_NE(label, nullptr);
    const Answer answer = ask(GetParent(label), WM_CTLCOLORSTATIC, label);
    const app::SkinColours skin = *app::skin_colours(8);
    EXPECT_EQ(answer.text, colorRef(skin[SkinRole::Text]));
    EXPECT_EQ(brushColour(answer.brush), colorRef(skin[SkinRole::Panel]));
  }
  OleUninitialize();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qinglan::ui::win32::testing
