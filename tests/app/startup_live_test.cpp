// Start-up on the real window model and web engine, against texts served on
// 127.0.0.1: the composed program, and the created handler alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <filesystem>

#include "app/composition.h"
#include "app/main_window_startup.h"
#include "app/skin_library.h"
#include "app/skin_table.h"
#include "assets/assets.h"
#include "config/build_settings.h"
#include "net/gbk.h"
#include "net/http.h"
#include "tests/support/page_server.h"

namespace fs = std::filesystem;
using namespace qinglan;

namespace {

const std::string kOfficialPath = "/buy/qinglanguanwang.txt";
const std::string kShopPath = "/buy/qinglan.txt";

struct ProgramEnded {};

class StartupLive : public ::testing::Test {
 protected:
  StartupLive() {
    std::string pattern = (fs::temp_directory_path() / "startup-live-XXXXXX").string();
    skinDirectory = ::mkdtemp(pattern.data());
    server.set(kOfficialPath, server.address() + "/site.html");
    server.set(kShopPath, server.address() + "/shop.html");
    server.set("/site.html", "<html><body>site</body></html>");
    server.set(settings::announcement_path, net::utf8_to_gbk("今晚维护"));
  }
  ~StartupLive() override {
    for (QWidget* window : QApplication::topLevelWidgets()) window->close();
    qApp->setStyleSheet({});
    fs::remove_all(skinDirectory);
  }

  ui::qt::Seams quietSeams() {
    return {[this](std::string_view text, ui::Buttons) {
              messages.emplace_back(text);
              return ui::kOk;
            },
            [] { throw ProgramEnded{}; }};
  }

  qinglan::testing::PageServer server;
  fs::path skinDirectory;
  std::vector<std::string> messages;
};

QWebEngineView* main_browser(ui::qt::QtWindowModel& model) {
  return qobject_cast<QWebEngineView*>(model.control(ui::kMainWindow, "超文本浏览框1"));
}

TEST_F(StartupLive, TheProgramComesUpSkinnedWithItsTextsAndAnnouncement) {
  app::Program program({server.address(), skinDirectory, quietSeams()});
  program.start();

  auto& model = program.model();
  QWidget* window = model.window(ui::kMainWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(model.text(ui::kMainWindow, ui::kSelf, ui::Property::Caption),
            "青岚辅助3.5   官网-" + server.address() + "/site.html");
  EXPECT_EQ(model.text(ui::kMainWindow, "标_软件版本", ui::Property::Caption), "软件版本：3.5");
  EXPECT_EQ(model.text(ui::kMainWindow, "标_软件版本1", ui::Property::Caption), "软件版本：3.5");
  EXPECT_EQ(program.texts().shop_address, server.address() + "/shop.html");

  EXPECT_TRUE(fs::is_regular_file(skinDirectory / app::kSkinLibraryFileName));
  const QColor accent = QColor::fromRgb(app::skin_colours(8)->rgb[size_t(app::SkinRole::Accent)]);
  EXPECT_TRUE(qApp->styleSheet().contains(accent.name())) << "skin 8 not attached";
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(48, 48)));

  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return model.text(ui::kMainWindow, "公告标签", ui::Property::Caption) == "公告：今晚维护";
      },
      10000));
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartupLive, OnlyAFreshMainWindowRunsStartUpAgain) {
  app::Program program({server.address(), skinDirectory, quietSeams()});
  program.start();
  program.start();  // open already: only brought to the front
  EXPECT_EQ(server.times_asked(kOfficialPath), 1);
  EXPECT_EQ(server.times_asked(kShopPath), 1);

  program.model().window(ui::kMainWindow)->close();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return program.model().window(ui::kMainWindow) == nullptr; }, 10000));
  program.start();

  EXPECT_EQ(server.times_asked(kOfficialPath), 2);
  EXPECT_EQ(server.times_asked(kShopPath), 2);
  EXPECT_EQ(program.model().text(ui::kMainWindow, ui::kSelf, ui::Property::Caption),
            "青岚辅助3.5   官网-" + server.address() + "/site.html");
  EXPECT_EQ(program.model().text(ui::kMainWindow, "标_软件版本1", ui::Property::Caption),
            "软件版本：3.5");
}

// The created handler on its own, so the browser can be watched before it runs.
TEST_F(StartupLive, TheFirstPageBrowserGoesFromItsDesignAddressToTheOfficialSite) {
  ui::HandlerTable handlers;
  ui::qt::QtWindowModel model(
      handlers, [](ui::Asset) { return std::span<const std::uint8_t>(); }, quietSeams());
  config::SharedTexts texts;
  app::Skin skin(skinDirectory, assets::asset(app::kSkinLibraryAsset), [](const app::SkinLook&) {});
  app::MainWindowStartup startup(model, texts, skin, net::fetch_text, {}, server.address());
  QUrl atCreation;
  handlers.bind(ui::Handler::MainCreated, [&] {
    atCreation = main_browser(model)->page()->requestedUrl();
    startup.run();
  });

  model.loadWindow(ui::kMainWindow, false);

  EXPECT_EQ(atCreation, QUrl(settings::main_browser_design_address));
  const QUrl official(QString::fromStdString(server.address() + "/site.html"));
  EXPECT_EQ(main_browser(model)->page()->requestedUrl(), official);
  EXPECT_TRUE(QTest::qWaitFor([&] { return main_browser(model)->url() == official; }, 10000));
}

}  // namespace
