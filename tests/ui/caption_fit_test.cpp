// Captions, rows and frames of the three windows as Qt draws them, with and
// without the skin: a caption that fits its control at the metrics the
// layouts were drawn for (a 12 px Song face, half-width characters 6 px wide
// and full-width ones 12 px, standard check-box and button chrome) must be
// drawn whole; list and drop-down rows hold a Chinese line; a check box lying
// on a group box's frame is not struck through by it.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QWidget>
#include <cstdio>

#include "app/skin.h"
#include "app/skin_library.h"
#include "assets/assets.h"
#include "tests/ui/model_fixture.h"
#include "ui/descriptions.h"
#include "ui/qt/control_widgets.h"

namespace qinglan::ui::qt::testing {
namespace {

// Chrome that the layouts' controls take beside their captions.
constexpr int kCheckIndicator = 16;  // 13 px box and the gap to the caption
constexpr int kButtonChrome = 6;     // border and focus margin, both sides
constexpr int kGroupCaptionIndent = 10;

QString toQ(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int pixelHeight(const ControlDesc& c) {
  return c.font && c.font->height != 0 ? std::abs(c.font->height) : 12;
}

// The caption's width in the layouts' font: half-width characters take half
// the pixel height, full-width ones all of it, bold one pixel more each.
int layoutWidth(const ControlDesc& c) {
  const int full = pixelHeight(c);
  const int bold = c.font && c.font->weight >= 700 ? 1 : 0;
  int width = 0;
  for (const QChar ch : toQ(c.text)) width += (ch.unicode() < 0x80 ? full / 2 : full) + bold;
  return width;
}

int layoutChrome(Kind kind) {
  switch (kind) {
    case Kind::CheckBox:
    case Kind::RadioButton:
      return kCheckIndicator;
    case Kind::PushButton:
      return kButtonChrome;
    case Kind::GroupBox:
      return kGroupCaptionIndent;
    default:
      return 0;
  }
}

// The room Qt leaves for the caption on one line.
int qtRoom(QWidget& w, Kind kind) {
  switch (kind) {
    case Kind::CheckBox:
    case Kind::RadioButton: {
      QStyleOptionButton option;
      option.initFrom(&w);
      option.text = static_cast<QAbstractButton&>(w).text();
      const auto element =
          kind == Kind::CheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
      return w.style()->subElementRect(element, &option, &w).width();
    }
    case Kind::PushButton: {
      QStyleOptionButton option;
      option.initFrom(&w);
      option.text = static_cast<QPushButton&>(w).text();
      return w.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &w).width();
    }
    case Kind::GroupBox: {
      // The caption is drawn in its own rectangle, which must lie inside the box.
      const QRect caption = static_cast<GroupBox&>(w).captionRect();
      return std::min(caption.width(), w.width() - caption.left());
    }
    case Kind::Label:
    case Kind::HyperlinkLabel: {
      auto& label = static_cast<QLabel&>(w);
      return label.contentsRect().width() - 2 * label.margin() - std::max(0, label.indent());
    }
    default:
      return -1;
  }
}

bool hasCaption(Kind kind) {
  return kind == Kind::Label || kind == Kind::HyperlinkLabel || kind == Kind::PushButton ||
         kind == Kind::CheckBox || kind == Kind::RadioButton || kind == Kind::GroupBox;
}

app::SkinLook skinLook(int number) {
  const auto bytes = assets::asset(app::kSkinLibraryAsset);
  std::string rules(bytes.begin(), bytes.end());
  rules.erase(0, app::kSkinLibraryHeader.size());
  return {app::fill_skin_rules(rules, *app::skin_colours(number)), *app::skin_colours(number)};
}

// 0: Qt's own look; otherwise the number of the skin attached.
class DrawnLayout : public ModelTest, public ::testing::WithParamInterface<int> {
 protected:
  // As the program does it: the main window attaches the skin once it is
  // built, and the other windows open under it.
  void SetUp() override {
    open(kMainWindow);
    if (GetParam() != 0) app::apply_skin_to_application(skinLook(GetParam()));
    open(kWebWindow);
    open(kServiceWindow);
  }
  void TearDown() override {
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
  }

  static constexpr std::string_view kWindows[] = {kMainWindow, kWebWindow, kServiceWindow};
};

TEST_P(DrawnLayout, CaptionsThatFitTheLayoutsAreDrawnWhole) {
  std::string tooSmallEverywhere;
  for (std::string_view name : kWindows) {
    for (const ControlDesc& c : findWindowDescription(name)->controls) {
      if (!hasCaption(c.kind) || c.text.empty()) continue;
      // Qt's own look draws group captions in a bold face of its choosing
      // and sizes their room for that face, not for the control's font.
      if (c.kind == Kind::GroupBox && GetParam() == 0) continue;
      SCOPED_TRACE(std::string(name) + "/" + std::string(c.name));
      if (layoutWidth(c) + layoutChrome(c.kind) > c.rect.width) {
        tooSmallEverywhere += " " + std::string(c.name);
        continue;
      }
      QWidget* w = model.control(name, c.name);
      ASSERT_NE(w, nullptr);
      EXPECT_GE(qtRoom(*w, c.kind), w->fontMetrics().horizontalAdvance(toQ(c.text)))
          << "caption \"" << c.text << "\" in a control " << c.rect.width << " px wide";
    }
  }
  if (GetParam() == 0 && !tooSmallEverywhere.empty())
    std::printf("captions wider than their controls at the layouts' metrics:%s\n",
                tooSmallEverywhere.c_str());
}

// A label one line high keeps its caption on that line: what does not fit is
// cut at the edge, never moved onto a second line that cannot be seen.
TEST_P(DrawnLayout, LabelsOneLineHighDoNotWrap) {
  for (std::string_view name : kWindows) {
    for (const ControlDesc& c : findWindowDescription(name)->controls) {
      if (c.kind != Kind::Label && c.kind != Kind::HyperlinkLabel) continue;
      if (c.rect.height >= 2 * pixelHeight(c)) continue;
      SCOPED_TRACE(std::string(name) + "/" + std::string(c.name));
      auto* label = qobject_cast<QLabel*>(model.control(name, c.name));
      ASSERT_NE(label, nullptr);
      const QFontMetrics metrics = label->fontMetrics();
      const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
      const QRect drawn = metrics.boundingRect(label->contentsRect(), flags, label->text());
      EXPECT_LE(drawn.height(), metrics.height());
    }
  }
}

// A row with Chinese text is as high as the characters' full extent.
TEST_P(DrawnLayout, ListAndDropDownRowsHoldAChineseLine) {
  const QString chinese = QStringLiteral("强效金疮药");
  for (std::string_view name : kWindows) {
    for (const ControlDesc& c : findWindowDescription(name)->controls) {
      if (c.kind != Kind::ListBox && c.kind != Kind::ComboBox) continue;
      SCOPED_TRACE(std::string(name) + "/" + std::string(c.name));
      QAbstractItemView* view = nullptr;
      if (auto* list = qobject_cast<QListWidget*>(model.control(name, c.name))) {
        list->addItem(chinese);
        view = list;
      } else if (auto* combo = qobject_cast<QComboBox*>(model.control(name, c.name))) {
        combo->addItem(chinese);
        view = combo->view();
      }
      ASSERT_NE(view, nullptr);
      const int row = view->model()->rowCount() - 1;
      const QFontMetrics metrics(view->font());
      const QRect ink = metrics.boundingRect(chinese);
      EXPECT_GE(view->sizeHintForRow(row), std::max(metrics.height(), ink.height()));
    }
  }
}

// Renders a group box by itself, without its children.
QImage groupAlone(QWidget& group) {
  QImage image(group.size(), QImage::Format_ARGB32);
  image.fill(Qt::magenta);
  group.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return image;
}

TEST_P(DrawnLayout, CheckBoxesOnAGroupFrameAreNotStruckThrough) {
  QWidget& window = *model.window(kMainWindow);
  for (auto* tab : window.findChildren<QTabWidget*>())
    for (int i = tab->count() - 1; i >= 0; --i) tab->setCurrentIndex(i);
  bool sawOne = false;
  for (auto* group : window.findChildren<GroupBox*>()) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!option.text.isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    const QRect frame = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxFrame, group);
    const QImage image = groupAlone(*group);
    // What the check box shows through: the ground the group stands on.
    const QColor ground = group->palette().color(QPalette::Window);
    for (auto* box : group->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
      const QRect r = box->geometry() & image.rect();
      if (!r.contains(QPoint(r.center().x(), frame.top()))) continue;
      SCOPED_TRACE(box->objectName().toStdString());
      sawOne = true;
      for (int y = std::max(0, frame.top() - 1); y <= frame.top() + 1; ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          ASSERT_EQ(image.pixelColor(x, y), ground) << "at " << x << "," << y;
    }
  }
  EXPECT_TRUE(sawOne) << "the layouts put check boxes on group frames";
}

INSTANTIATE_TEST_SUITE_P(QtLookAndSkin, DrawnLayout, ::testing::Values(0, 8));

}  // namespace
}  // namespace qinglan::ui::qt::testing
