// The real message box: caption, button texts and the answer for each way
// of dismissing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/qt/message_box.h"

namespace qinglan::ui::qt::testing {
namespace {

// Filled in by the poll in showAndAnswer while the box is up. The button texts are sorted so that
// the comparison does not depend on the order in which the box lays its buttons out.
struct Seen {
  QString caption;
  QString text;
  QStringList buttons;
};

// Shows the box and, once it is up, records it and lets `dismiss` answer it.
int showAndAnswer(std::string_view text, Buttons buttons, Seen& seen,
                  std::function<void(QMessageBox&)> dismiss) {
  // showMessageBox blocks in the box's own event loop until it is answered. This timer still fires
  // inside that loop every 10 ms, finds the box once it is the visible active modal widget, and
  // stops at once so that it reads and answers the box only once.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll.stop();
    seen.caption = box->windowTitle();
    seen.text = box->text();
    for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(button->text());
    // The expected lists in the test are written in this sorted order, 取消 before 确定.
    seen.buttons.sort();
    dismiss(*box);
  });
  poll.start(10);
  return showMessageBox(text, buttons);
}

// If no button carries the text, done(-1) still ends the box, so showMessageBox returns and the
// test does not hang in the box's loop.
void clickButton(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == text) return QTest::mouseClick(button, Qt::LeftButton);
  box.done(-1);  // no such button: end the box all the same
}

TEST(MessageBox, ButtonsAreNamedAsTheMessagesNameThem) {
  const QStringList okCancel = {QStringLiteral("取消"), QStringLiteral("确定")};
  const QStringList okOnly = {QStringLiteral("确定")};
  // clang-format off
  const struct {
    const char* how;
    Buttons buttons;
    std::function<void(QMessageBox&)> dismiss;
    QStringList expectedButtons;
    // The value showMessageBox returns. With only 确定 shown, Esc still answers kOk, as the last
    // case expects.
    int expectedAnswer;
  } kCases[] = {
      {"确定 clicked", Buttons::OkCancel, [](QMessageBox& b) { clickButton(b, QStringLiteral("确定")); }, okCancel, kOk},
      {"取消 clicked", Buttons::OkCancel, [](QMessageBox& b) { clickButton(b, QStringLiteral("取消")); }, okCancel, kCancel},
      {"Esc with two buttons", Buttons::OkCancel, [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, okCancel, kCancel},
      {"Enter with two buttons", Buttons::OkCancel, [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, okCancel, kOk},
      {"Esc with one button", Buttons::Ok, [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, okOnly, kOk},
  };
  // clang-format on
  for (const auto& c : kCases) {
    // Each case opens a fresh box with its own Seen, so a failure names the way of dismissing that
    // produced it.
    SCOPED_TRACE(c.how);
    Seen seen;
    const int answer = showAndAnswer("如果是请点击确定！", c.buttons, seen, c.dismiss);
    EXPECT_EQ(seen.caption, QStringLiteral("信息："));
    EXPECT_EQ(seen.text, QStringLiteral("如果是请点击确定！"));
    EXPECT_EQ(seen.buttons, c.expectedButtons);
    EXPECT_EQ(answer, c.expectedAnswer);
  }
}

}  // namespace
}  // namespace qinglan::ui::qt::testing
