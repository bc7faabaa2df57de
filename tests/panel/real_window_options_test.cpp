// Save and restore on the real Qt window model: the options the user set on
// 主窗口's widgets come back when 主窗口 is created again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <memory>

#include "panel/panel_commands.h"
#include "ui/qt/qt_window_model.h"

namespace qinglan::panel {
namespace {

using ui::Handler;
using ui::kMainWindow;

class RealWindowOptions : public ::testing::Test {
 protected:
  RealWindowOptions() {
    // Each test has its own temporary directory, so the options file starts absent.
    usePath(dir.filePath("options.ini").toStdString());
    // As the program's created handler does it.
    handlers.bind(Handler::MainCreated, [this] { panel->apply_saved_options(); });
  }
  void usePath(const std::string& path) {
    // Replaces the commands and binds the new ones into the same table; the MainCreated lambda
    // goes through panel, so it uses whichever commands are current.
    panel =
        std::make_unique<PanelCommands>(model, PanelConfig{"", {}, path, {[](int) {}, [](int) {}}});
    panel->bind(handlers);
  }

  void open() { ASSERT_TRUE(model.loadWindow(kMainWindow, false)); }
  // The window must really be destroyed so the next open creates it again and MainCreated restores
  // the options.
  void close() {
    model.window(kMainWindow)->close();
    ASSERT_EQ(model.window(kMainWindow), nullptr);
  }
  template <typename T>
  T* w(std::string_view control) {
    auto* widget = qobject_cast<T*>(model.control(kMainWindow, control));
    // Reports which control name failed to resolve to the asked widget type.
    EXPECT_NE(widget, nullptr) << control;
    return widget;
  }
  QString label(std::string_view control) { return w<QLabel>(control)->text(); }

  QTemporaryDir dir;
  ui::HandlerTable handlers;
  std::vector<std::string> boxes;
  // Assets load as empty data and each message box text is recorded and answered with OK; the last
  // callback aborts, so any test reaching it ends the run.
  ui::qt::QtWindowModel model{handlers,
                              [](ui::Asset) { return std::span<const std::uint8_t>(); },
                              {[this](std::string_view text, ui::Buttons) {
                                 boxes.emplace_back(text);
                                 return ui::kOk;
                               },
                               [] { std::abort(); }}};
  std::unique_ptr<PanelCommands> panel;
};

TEST_F(RealWindowOptions, OptionsSetOnTheWidgetsComeBackAfterSaveAndReopen) {
  open();
  w<QCheckBox>("选择框50")->click();
  w<QCheckBox>("选择框29")->click();  // checked in the description
  w<QRadioButton>("单选框3")->click();
  w<QLineEdit>("编辑框8")->setText("75");
  // Two single steps must bring 滑块条4 to 3, which the label shows as "0.3".
  for (int i = 0; i < 2; ++i) w<QSlider>("滑块条4")->triggerAction(QSlider::SliderSingleStepAdd);
  EXPECT_EQ(label("标签15"), "0.3");  // the user's move was echoed
  w<QComboBox>("组合框2")->setCurrentIndex(2);
  w<QComboBox>("组合框9")->setEditText("60 自定义");
  w<QPushButton>("按钮")->click();
  EXPECT_EQ(boxes, std::vector<std::string>{"保存成功!"});
  // Changed after the save, so this text must not come back on reopen.
  w<QLineEdit>("编辑框8")->setText("not saved");
  close();

  open();
  EXPECT_TRUE(w<QCheckBox>("选择框50")->isChecked());
  EXPECT_FALSE(w<QCheckBox>("选择框29")->isChecked());
  EXPECT_TRUE(w<QRadioButton>("单选框3")->isChecked());
  EXPECT_FALSE(w<QRadioButton>("单选框4")->isChecked());
  EXPECT_EQ(w<QLineEdit>("编辑框8")->text(), "75");
  EXPECT_EQ(w<QSlider>("滑块条4")->value(), 3);
  EXPECT_EQ(label("标签15"), "0.3");
  // An unmoved slider keeps its label's description caption.
  EXPECT_EQ(label("标签7"), "0");  // 滑块条1 restored at its initial position: not moved
  EXPECT_EQ(w<QComboBox>("组合框2")->currentIndex(), 2);
  EXPECT_EQ(w<QComboBox>("组合框2")->currentText(), "帮会");
  EXPECT_EQ(w<QComboBox>("组合框9")->currentText(), "60 自定义");
}

TEST_F(RealWindowOptions, ChatListComesBack) {
  open();
  w<QLineEdit>("喊话内容")->setText("喊话一");
  w<QPushButton>("按钮6")->click();
  w<QPushButton>("按钮6")->click();
  w<QPushButton>("按钮9")->click();
  close();
  open();
  auto* list = w<QListWidget>("列表框1");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "喊话一");
  EXPECT_EQ(list->item(1)->text(), "喊话一");
}

TEST_F(RealWindowOptions, FailedSaveSaysSoInsteadOfSuccess) {
  // The blocker is a regular file, so a directory of that name cannot be created and writing below
  // it fails.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const std::string path = dir.filePath("blocker/options.ini").toStdString();
  usePath(path);
  open();
  w<QPushButton>("按钮")->click();
  // The failure text carries the full path that could not be written.
  EXPECT_EQ(boxes, std::vector<std::string>{"保存失败！无法写入配置文件：" + path});
}

TEST_F(RealWindowOptions, CorruptFileOpensWithTheDescriptionValues) {
  QFile f(dir.filePath("options.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Unparseable content must be ignored on load, leaving the description values.
  f.write("\x01\x02[[[=\n\xff\xfe");
  f.close();
  open();
  EXPECT_TRUE(w<QCheckBox>("选择框29")->isChecked());
  EXPECT_EQ(w<QComboBox>("组合框9")->currentText(), "20 死亡矿区");
  EXPECT_EQ(label("标签15"), "0.0");
}

}  // namespace
}  // namespace qinglan::panel
