// The scrolling banner's widgets on the real model: the label on the canvas
// draws from a picture of itself, which must always look like the label; the
// screen shows the label where the model says whenever a frame is shown; and
// the window holding the browser is drawn without OpenGL composition.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <functional>

#include "tests/ui/model_fixture.h"
#include "ui/qt/control_widgets.h"

namespace qinglan::ui::qt::testing {
namespace {

constexpr std::string_view kLabel = "公告标签";

class BannerDrawing : public ModelTest {
 protected:
  void SetUp() override { open(kMainWindow); }

  // An ordinary label set up as the banner's label is now.
  QImage ordinaryLabelLike(const QLabel& label) {
    QLabel reference(label.parentWidget());
    reference.hide();
    reference.setText(label.text());
    reference.setTextFormat(label.textFormat());
    reference.setAlignment(label.alignment());
    reference.setWordWrap(label.wordWrap());
    reference.setFont(label.font());
    reference.setStyleSheet(label.styleSheet());
    reference.setAutoFillBackground(true);
    reference.resize(label.size());
    return reference.grab().toImage();
  }

  static bool hasRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (const QColor c = image.pixelColor(x, y); c.red() > 200 && c.green() < 80) return true;
    return false;
  }
};

TEST_F(BannerDrawing, LabelOnTheCanvasFollowsEveryChangeOfItsLook) {
  auto* label = widget<CanvasLabel>(kMainWindow, kLabel);
  ASSERT_NE(label, nullptr);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"caption", [&] { model.setText(kMainWindow, kLabel, Property::Caption, "公告：测试"); }},
      {"wider", [&] { model.setNumber(kMainWindow, kLabel, Property::Width, 120); }},
      {"new caption",
       [&] { model.setText(kMainWindow, kLabel, Property::Caption, "公告：青岚辅助新版上线"); }},
      {"font",
       [&] {
         model.write(kMainWindow, kLabel, Property::Font, Value(Font{"宋体", 15}));
       }},
      {"moved", [&] { model.setNumber(kMainWindow, kLabel, Property::Left, -30); }},
      {"style", [&] { label->setStyleSheet(QStringLiteral("color: #00ff00;")); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const QImage drawn = label->grab().toImage();
    EXPECT_EQ(drawn, ordinaryLabelLike(*label));
    if (std::string_view(step.what) != "style") {
      EXPECT_TRUE(hasRed(drawn));
    }
  }
}

// The canvas shows its frames at most every few ticks, and not always
// through Qt's painting: what the X server holds after each frame must still
// be the canvas's ground with the label at the place the model reports,
// including places half off either edge and a single move with none after it.
TEST_F(BannerDrawing, ScreenShowsTheLabelAtItsPlaceAfterEachFrame) {
  QWidget* window = model.window(kMainWindow);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
  auto* canvas = widget<Canvas>(kMainWindow, "画板1");
  auto* label = widget<CanvasLabel>(kMainWindow, kLabel);
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(label, nullptr);
  model.setText(kMainWindow, kLabel, Property::Caption, "公告：青岚辅助新版上线");
  model.setNumber(kMainWindow, kLabel, Property::Width, 132);
  const QImage labelLook = ordinaryLabelLike(*label).convertToFormat(QImage::Format_RGB32);
  // The strip reaches past the window's right edge: only the part within counts.
  const QRect seen = canvas->visibleRegion().boundingRect();
  const QPoint origin = canvas->mapTo(window, seen.topLeft());

  for (const int left : {384, 383, 382, 300, 121, 0, -1, -70, -131, -132, 383}) {
    SCOPED_TRACE(left);
    const int frames = canvas->framesShown();
    model.setNumber(kMainWindow, kLabel, Property::Left, left);
    ASSERT_EQ(model.number(kMainWindow, kLabel, Property::Left), left);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->framesShown() > frames; }));
    QImage expected(canvas->size(), QImage::Format_RGB32);
    expected.fill(canvas->palette().color(canvas->backgroundRole()));
    QPainter(&expected).drawImage(left, label->y(), labelLook);
    const QImage onScreen =
        window->screen()
            ->grabWindow(window->winId(), origin.x(), origin.y(), seen.width(), seen.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(onScreen, expected.copy(seen));
  }
}

TEST_F(BannerDrawing, WindowWithABrowserKeepsARasterSurface) {
  QWidget* window = model.window(kMainWindow);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowHandle() && window->isVisible(); }, 3000));
  EXPECT_EQ(window->windowHandle()->surfaceType(), QSurface::RasterSurface);
}

}  // namespace
}  // namespace qinglan::ui::qt::testing
