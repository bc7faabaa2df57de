// 主窗口 as built: every control of its description against the live widget,
// and a hand-written table of rows taken from the layout tables.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QWebEngineView>

#include "tests/support/main_window_pinned_rows.h"
#include "tests/ui/model_fixture.h"
#include "ui/descriptions.h"
#include "ui/qt/control_widgets.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt::testing {
namespace {

// Gives the class name each description kind must be built as; the Window kind falls through to
// "?", which no widget's class name can match.
const char* widgetClass(const WindowDesc& window, const ControlDesc& c) {
  switch (c.kind) {
    case Kind::EditBox:
      return c.multiLine ? "QPlainTextEdit" : "QLineEdit";
    case Kind::Label: {
      // A label on a canvas is the one that scrolls, drawn from a picture.
      const ControlDesc* parent = window.find(c.parent);
      // A label is a CanvasLabel only when its parent in the description is a canvas.
      return parent && parent->kind == Kind::Canvas ? "qinglan::ui::qt::CanvasLabel" : "QLabel";
    }
    case Kind::HyperlinkLabel:
      return "qinglan::ui::qt::LinkLabel";
    case Kind::PushButton:
      return "QPushButton";
    case Kind::CheckBox:
      return "QCheckBox";
    case Kind::RadioButton:
      return "QRadioButton";
    case Kind::GroupBox:
      return "qinglan::ui::qt::GroupBox";
    case Kind::PictureBox:
      return "qinglan::ui::qt::PictureBox";
    case Kind::Canvas:
      return "qinglan::ui::qt::Canvas";
    case Kind::ComboBox:
      return "QComboBox";
    case Kind::ListBox:
      return "QListWidget";
    case Kind::Slider:
      return "QSlider";
    case Kind::TabControl:
      return "QTabWidget";
    case Kind::Timer:
      return "qinglan::ui::qt::TimerControl";
    case Kind::StatusBar:
      return "qinglan::ui::qt::StatusBar";
    case Kind::WebBrowser:
      return "qinglan::ui::qt::BrowserControl";
    case Kind::Window:
      break;
  }
  return "?";
}

QString q(std::string_view s) {
  // Passes the length explicitly, so the view needs no terminating null.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

class MainWindowLayout : public ModelTest {
 protected:
  // Pages are shown from last to first, so every page has been shown once and every tab control
  // ends on page 0.
  void SetUp() override {
    window = &open(kMainWindow);
    // Every tab control lays out its pages once each page has been shown.
    for (auto* tab : window->findChildren<QTabWidget*>())
      for (int i = tab->count() - 1; i >= 0; --i) tab->setCurrentIndex(i);
  }

  // The widget the description's coordinates are relative to, and the one
  // that must be the control's parent widget.
  std::pair<QWidget*, QWidget*> containerOf(const ControlDesc& c) {
    // No parent means the window gives both the coordinates and the parent. A tab parent gives the
    // coordinates, but the parent widget is its page c.page; any other parent gives both.
    if (c.parent.empty()) return {window, window};
    QWidget* parent = model.control(kMainWindow, c.parent);
    if (auto* tab = qobject_cast<QTabWidget*>(parent)) return {tab, tab->widget(c.page)};
    return {parent, parent};
  }

  QWidget* window = nullptr;
};

TEST_F(MainWindowLayout, EveryDescribedControlIsBuiltAsDescribed) {
  const WindowDesc& desc = mainWindowDescription();
  EXPECT_EQ(window->objectName(), q(kMainWindow));
  for (const ControlDesc& c : desc.controls) {
    SCOPED_TRACE(std::string(c.name));
    QWidget* w = model.control(kMainWindow, c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), q(c.name));
    EXPECT_STREQ(w->metaObject()->className(), widgetClass(desc, c));
    // origin is where the rectangle is measured from, and parent is the widget that must own the
    // control.
    const auto [origin, parent] = containerOf(c);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(w->parentWidget(), parent);
    if (c.kind == Kind::StatusBar) {
      // A status bar ignores its described left, top and width: it spans the client width at the
      // bottom edge, keeping only the described height.
      EXPECT_EQ(w->geometry(),
                QRect(0, window->height() - c.rect.height, window->width(), c.rect.height));
    } else {
      EXPECT_EQ(QRect(w->mapTo(origin, QPoint(0, 0)), w->size()),
                QRect(c.rect.left, c.rect.top, c.rect.width, c.rect.height));
    }
    // A label on a canvas is drawn by the canvas: its own widget never shows.
    auto* onCanvas = qobject_cast<CanvasLabel*>(w);
    // A canvas label's own widget never shows, so its shown() is checked instead. A timer must
    // always be hidden, whatever its visible flag says.
    EXPECT_EQ(onCanvas ? !onCanvas->shown() : w->isHidden(), !c.visible || c.kind == Kind::Timer);
    EXPECT_EQ(w->isEnabled(), !c.disabled);
    EXPECT_EQ(bool(w->focusPolicy() & Qt::TabFocus), c.isTabStop());

    // Picture boxes are left out of the text check; a label's text is the described text with Qt
    // line breaks.
    if (auto* label = qobject_cast<QLabel*>(w); label && c.kind != Kind::PictureBox) {
      EXPECT_EQ(label->text(), withQtLineBreaks(q(c.text)));
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(button->text(), q(c.text));
      EXPECT_EQ(button->isChecked(), c.checked);
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
      EXPECT_EQ(group->title(), q(c.text));
    }
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      EXPECT_EQ(line->text(), q(c.text));
      EXPECT_EQ(bool(line->alignment() & Qt::AlignHCenter), c.align == Align::Centre);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      ASSERT_EQ(combo->count(), static_cast<int>(c.items.size()));
      for (int i = 0; i < combo->count(); ++i) EXPECT_EQ(combo->itemText(i), q(c.items[i]));
      EXPECT_EQ(combo->currentIndex(), c.selected);
      EXPECT_EQ(combo->isEditable(), c.editable);
    }
    if (auto* slider = qobject_cast<QSlider*>(w)) {
      EXPECT_EQ(slider->minimum(), c.slider.minimum);
      EXPECT_EQ(slider->maximum(), c.slider.maximum);
      EXPECT_EQ(slider->value(), c.slider.position);
      EXPECT_EQ(slider->pageStep(), c.slider.pageStep);
      EXPECT_EQ(slider->singleStep(), c.slider.lineStep);
    }
    if (auto* tab = qobject_cast<QTabWidget*>(w)) {
      ASSERT_EQ(tab->count(), static_cast<int>(c.pages.size()));
      for (int i = 0; i < tab->count(); ++i) EXPECT_EQ(tab->tabText(i), q(c.pages[i]));
    }
  }
}

// The client area is 388×521 while the model reports 394×550, so the frame adds 6 to the width and
// 29 to the height.
TEST_F(MainWindowLayout, ClientAreaIsTheOuterSizeLessTheFixedFrame) {
  EXPECT_EQ(window->size(), QSize(388, 521));
  EXPECT_EQ(model.number(kMainWindow, kSelf, Property::Width), 394);
  EXPECT_EQ(model.number(kMainWindow, kSelf, Property::Height), 550);
}

TEST_F(MainWindowLayout, PinnedRowsReadAsInTheTables) {
  for (const auto& row : ui::testing::main_window_pinned_rows()) {
    SCOPED_TRACE(row.control);
    EXPECT_EQ(model.read(kMainWindow, row.control, row.property), row.expected);
  }
}

// One control's expected rectangle, measured from origin.
struct PinnedPlace {
  const char* control = nullptr;
  const char* origin = nullptr;  // empty: the client area
  QRect rect;
};

TEST_F(MainWindowLayout, PinnedControlsSitWhereTheTablesPutThem) {
  // These rows include places outside the client area: 选择夹1 at x = -2, 选择框111 at y = -4, and 分组框4
  // at x = 408, beyond the 388-pixel width.
  const PinnedPlace rows[] = {
      {"画板1", "", {8, 8, 384, 24}},
      {"选择夹1", "", {-2, 32, 392, 424}},
      {"按钮9", "", {8, 466, 85, 29}},
      {"启动", "分组框9", {9, 10, 63, 25}},
      {"分组框3", "选择夹1", {20, 25, 352, 120}},
      {"滑块条1", "分组框3", {65, 12, 231, 24}},
      {"超文本浏览框1", "选择夹1", {8, 24, 376, 248}},
      {"选择夹2", "选择夹1", {20, 24, 352, 392}},
      {"分组框25", "选择夹2", {8, 32, 336, 144}},
      {"分组框35", "选择夹3", {8, 23, 328, 345}},
      {"选择框111", "分组框36", {84, -4, 146, 21}},
      {"分组框4", "", {408, 469, 312, 136}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.control);
    QWidget* w = model.control(kMainWindow, row.control);
    // An empty origin string means the client area.
    QWidget* origin = *row.origin ? model.control(kMainWindow, row.origin) : window;
    ASSERT_TRUE(w && origin);
    EXPECT_EQ(QRect(w->mapTo(origin, QPoint(0, 0)), w->size()), row.rect);
  }
}

TEST_F(MainWindowLayout, RecyclingOptionsAreDisabledButTheirLabelIsNot) {
  for (const char* name :
       {"选择框42", "选择框43", "选择框46", "编辑框63", "选择框44", "选择框45"}) {
    SCOPED_TRACE(name);
    // The recycling options themselves must be disabled, while their label and group box stay
    // enabled.
    EXPECT_FALSE(model.control(kMainWindow, name)->isEnabled());
  }
  EXPECT_TRUE(model.control(kMainWindow, "标签87")->isEnabled());
  EXPECT_TRUE(model.control(kMainWindow, "分组框6")->isEnabled());
}

TEST_F(MainWindowLayout, StatusBarShowsItsTwoParts) {
  auto* bar = widget<StatusBar>(kMainWindow, "状态条_信息");
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->partCount(), 2);
  EXPECT_EQ(bar->partText(0), QStringLiteral("信息"));
  EXPECT_EQ(bar->partText(1),
            QStringLiteral(" 宠辱不惊,闲看庭前花开花落;去留无意,漫随天外云卷云舒"));
}

// A status bar to assistive tools, with the parts of the layout tables side
// by side from its left edge.
TEST_F(MainWindowLayout, StatusBarIsARealStatusBarWithTheTablesParts) {
  auto* bar = qobject_cast<QStatusBar*>(model.control(kMainWindow, "状态条_信息"));
  ASSERT_NE(bar, nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::StatusBar);
  const auto parts = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(parts.size(), 2);
  // A zero height makes the comparison cover only x and width: the first part runs from 0 with
  // width 50, the second from 50 with width 600.
  EXPECT_EQ(QRect(parts[0]->x(), 0, parts[0]->width(), 0), QRect(0, 0, 50, 0));
  EXPECT_EQ(QRect(parts[1]->x(), 0, parts[1]->width(), 0), QRect(50, 0, 600, 0));
  // Each part fills the bar's full height.
  for (QLabel* part : parts) EXPECT_EQ(part->height(), bar->height());
}

TEST_F(MainWindowLayout, ExplicitColoursAndFontsAreApplied) {
  auto* hp = widget<QCheckBox>(kMainWindow, "选择框32");
  auto* percent = widget<QLabel>(kMainWindow, "标签36");
  auto* version = widget<QLabel>(kMainWindow, "标_软件版本");
  ASSERT_TRUE(hp && percent && version);
  EXPECT_EQ(hp->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(percent->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
  EXPECT_EQ(version->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
  // A 12-pixel bold underlined font with a pointing-hand cursor; the model's Font value differs
  // from 公告标签's in its third and fifth fields.
  EXPECT_EQ(version->font().pixelSize(), 12);
  EXPECT_TRUE(version->font().bold());
  EXPECT_TRUE(version->font().underline());
  EXPECT_EQ(version->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(model.read(kMainWindow, "标_软件版本", Property::Font),
            Value(Font{"宋体", 12, 700, false, true, false, true}));
}

}  // namespace
}  // namespace qinglan::ui::qt::testing
