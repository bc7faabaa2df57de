// The skin on real widgets: the theme reaches windows and buttons, while
// colours that single controls carry (through their palette or their own
// style sheet, as the window model may set them) stay on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "app/skin.h"
#include "app/skin_library.h"
#include "assets/assets.h"

using namespace qinglan::app;

namespace {

// Drops the header bytes from the carried library and fills the remaining rules with the skin's
// colours. The number must be one the table holds, since the colours are dereferenced directly.
SkinLook look_of(int number) {
  auto bytes = qinglan::assets::asset(kSkinLibraryAsset);
  std::string rules(bytes.begin(), bytes.end());
  rules.erase(0, kSkinLibraryHeader.size());
  return {fill_skin_rules(rules, *skin_colours(number)), *skin_colours(number)};
}

// Compares red, green and blue only, ignoring alpha. The default of 24 leaves room for the blended
// edge pixels of drawn text.
bool near(QColor a, QColor b, int tolerance = 24) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Scans every pixel of the grabbed widget and stops at the first match, so a coloured caption is
// found wherever its glyphs land.
bool shows(QWidget& widget, QColor colour) {
  QImage image = widget.grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (near(image.pixelColor(x, y), colour)) return true;
  return false;
}

// For the filled label and group box the centre shows their background, clear of any border.
QColor centre(QWidget& widget) {
  QImage image = widget.grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A point of the button's face clear of its caption.
QColor face(QPushButton& button) {
  // x = 6 lies left of the short "OK" caption on a 100 px wide button.
  QImage image = button.grab().toImage();
  return image.pixelColor(6, image.height() / 2);
}

class SkinOnWidgets : public ::testing::Test {
 protected:
  // Colour reaches the text controls in three ways: a palette on a label, a label's own style
  // sheet, and a checkbox palette. Two widgets fill their background from their palette. The 20 px
  // bold font gives the text enough pixels for shows to find. The window is shown so that grabs
  // draw real content.
  SkinOnWidgets() {
    window.resize(320, 200);
    QFont big;
    big.setPixelSize(20);
    big.setBold(true);
    for (QWidget* text : {static_cast<QWidget*>(&paletteRed), static_cast<QWidget*>(&sheetRed),
                          static_cast<QWidget*>(&greenBox)})
      text->setFont(big);
    paletteRed.setGeometry(0, 0, 150, 30);
    QPalette red = paletteRed.palette();
    red.setColor(QPalette::WindowText, Qt::red);
    paletteRed.setPalette(red);
    sheetRed.setGeometry(0, 30, 150, 30);
    sheetRed.setStyleSheet("color: #ff0000;");
    greenBox.setGeometry(0, 60, 150, 30);
    QPalette green = greenBox.palette();
    green.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x00));
    greenBox.setPalette(green);
    filledLabel.setGeometry(160, 0, 100, 30);
    filledLabel.setAutoFillBackground(true);
    QPalette blue = filledLabel.palette();
    blue.setColor(QPalette::Window, QColor(0x80, 0x80, 0xff));
    filledLabel.setPalette(blue);
    group.setGeometry(160, 40, 150, 60);
    group.setAutoFillBackground(true);
    QPalette grey = group.palette();
    grey.setColor(QPalette::Window, QColor(0xec, 0xec, 0xec));
    group.setPalette(grey);
    button.setGeometry(160, 110, 100, 30);
    window.show();
  }
  // The skin is set on the whole application, which outlives each test, so the default style sheet
  // and palette are put back for the next one.
  ~SkinOnWidgets() override {
    qApp->setStyleSheet({});
    QApplication::setPalette(QPalette());
  }

  QWidget window;
  QLabel paletteRed{"RED", &window};
  QLabel sheetRed{"RED", &window};
  QCheckBox greenBox{"GREEN", &window};
  QLabel filledLabel{&window};
  QGroupBox group{&window};
  QPushButton button{"OK", &window};
};

TEST_F(SkinOnWidgets, ThemesTheWindowAndItsButtons) {
  const QColor buttonBefore = face(button);
  apply_skin_to_application(look_of(8));

  // The corner 3 px from the bottom right of the 320 x 200 window lies beyond every child, so it
  // shows the window ground.
  const QColor ground = QColor::fromRgb(skin_colours(8)->rgb[size_t(SkinRole::Window)]);
  QImage whole = window.grab().toImage();
  EXPECT_TRUE(near(whole.pixelColor(whole.width() - 3, whole.height() - 3), ground, 2));
  EXPECT_NE(face(button), buttonBefore);
  const QColor top = QColor::fromRgb(skin_colours(8)->rgb[size_t(SkinRole::ButtonTop)]);
  const QColor bottom = QColor::fromRgb(skin_colours(8)->rgb[size_t(SkinRole::ButtonBottom)]);
  // The face is sampled at mid height, so the test expects it close to the average of the top and
  // bottom button colours.
  const QColor halfway((top.red() + bottom.red()) / 2, (top.green() + bottom.green()) / 2,
                       (top.blue() + bottom.blue()) / 2);
  EXPECT_TRUE(near(face(button), halfway, 8));
}

TEST_F(SkinOnWidgets, ColoursSetOnSingleControlsStayVisible) {
  apply_skin_to_application(look_of(8));

  EXPECT_TRUE(shows(paletteRed, Qt::red));
  EXPECT_TRUE(shows(sheetRed, Qt::red));
  EXPECT_TRUE(shows(greenBox, QColor(0x00, 0x80, 0x00)));
  EXPECT_TRUE(near(centre(filledLabel), QColor(0x80, 0x80, 0xff), 2));
  EXPECT_TRUE(near(centre(group), QColor(0xec, 0xec, 0xec), 2));
}

TEST_F(SkinOnWidgets, EverySkinAppliesWithoutTouchingControlColours) {
  // Every skin is applied in turn on the same widgets, with no reset in between, so each one
  // replaces the last.
  for (int number = 1; number <= skin_count(); ++number) {
    SCOPED_TRACE(number);
    apply_skin_to_application(look_of(number));
    EXPECT_TRUE(shows(paletteRed, Qt::red));
    EXPECT_TRUE(near(centre(filledLabel), QColor(0x80, 0x80, 0xff), 2));
  }
}

}  // namespace
