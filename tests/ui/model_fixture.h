// A real QtWindowModel with counting handlers and seams that show nothing.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "ui/qt/qt_window_model.h"

namespace qinglan::ui::qt::testing {

// Makes the tab pages that hold the control current, so that it is shown.
inline void showPagesHolding(QWidget* control) {
  // Walks from the control up to its top-level window. Wherever a widget's parent is a
  // QStackedWidget inside a QTabWidget, that widget is a tab page and is made current. Because the
  // walk goes all the way up, tab controls nested inside tab pages are opened too.
  for (QWidget* child = control; child; child = child->parentWidget())
    if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget()))
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        tabs->setCurrentWidget(child);
}

class ModelTest : public ::testing::Test {
 protected:
  // Neither seam shows anything. The message-box seam records the text and buttons and returns
  // whatever boxAnswer holds at that moment. The exit seam throws ProgramEnded so that a test can
  // see endProgram run without ending the test process.
  ModelTest() {
    model.setSeams(Seams{
        [this](std::string_view text, Buttons buttons) {
          boxes.push_back({std::string(text), buttons});
          return boxAnswer;
        },
        [] { throw ProgramEnded{}; },
    });
  }

  // Binds a handler that counts its runs and then runs `also`.
  void count(Handler h, std::function<void()> also = {}) {
    // h is captured by value, so each bound handler increments its own entry in runs. The count
    // goes up before `also` runs, so `also` already sees the new count.
    handlers.bind(h, [this, h, also = std::move(also)] {
      ++runs[h];
      if (also) also();
    });
  }

  // A failed load is recorded by the EXPECT, but the test still goes on. Only a missing window
  // throws, so callers can always rely on the reference they get back.
  QWidget& open(std::string_view window) {
    EXPECT_TRUE(model.loadWindow(window, false));
    QWidget* w = model.window(window);
    if (!w) throw std::runtime_error("window did not open");
    return *w;
  }

  template <typename T = QWidget>
  T* widget(std::string_view window, std::string_view control) {
    return qobject_cast<T*>(model.control(window, control));
  }

  struct ProgramEnded {};
  struct Box {
    std::string text;
    Buttons buttons;
  };

  HandlerTable handlers;
  std::map<Handler, int> runs;
  std::vector<Box> boxes;
  std::vector<std::size_t> soundSizes;
  int boxAnswer = kOk;
  std::vector<std::uint8_t> crosshair;
  // Declared last so that it is built after handlers, crosshair and the vectors its callbacks
  // write to, and destroyed before them. The asset callback hands out the crosshair bytes only for
  // CrosshairCursor and an empty span for every other asset. The sound callback keeps only the
  // clip's size.
  QtWindowModel model{
      handlers,
      [this](Asset a) {
        return a == Asset::CrosshairCursor ? std::span<const std::uint8_t>(crosshair)
                                           : std::span<const std::uint8_t>();
      },
      {},
      [this](std::span<const std::uint8_t> clip) { soundSizes.push_back(clip.size()); }};
};

}  // namespace qinglan::ui::qt::testing
