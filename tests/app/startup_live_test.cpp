// Start-up on the real window model and web engine, against texts served on
// 127.0.0.1: the composed program, and the created handler alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <filesystem>

#include "app/composition.h"
#include "app/main_window_startup.h"
#include "app/skin_library.h"
#include "app/skin_table.h"
#include "assets/assets.h"
#include "base/gbk.h"
#include "config/build_settings.h"
#include "net/http.h"
#include "tests/support/page_server.h"
#include "tests/web/live_support.h"
#include "web/fetch.h"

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
    server.set(settings::announcement_path, base::utf8_to_gbk("今晚维护"));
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

  // The test's server and skin folder, an options file of the test's own
  // beside the skin, message boxes recorded.
  app::Environment environment() {
    return {server.address(), skinDirectory, quietSeams(),
            (skinDirectory / "options.ini").string()};
  }

  qinglan::testing::PageServer server;
  fs::path skinDirectory;
  std::vector<std::string> messages;
};

QWebEngineView* main_browser(ui::qt::QtWindowModel& model) {
  return qobject_cast<QWebEngineView*>(model.control(ui::kMainWindow, "超文本浏览框1"));
}

TEST_F(StartupLive, TheProgramComesUpSkinnedWithItsTextsAndAnnouncement) {
  app::Program program(environment());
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
  app::Program program(environment());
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

namespace {

// The rate of a server that barely answers: an address of a few hundred
// bytes takes seconds to arrive.
constexpr int kDripBytesPerSecond = 100;

// An official-site address long enough to take a couple of seconds to drip.
std::string long_site_address(const qinglan::testing::PageServer& server) {
  return server.address() + "/site.html?pad=" + std::string(120, 'p');
}

// Start-up against a server that drips its texts: 主窗口 is up and answers
// the user while they arrive, and the steps still end in order with the
// whole texts.
TEST_F(StartupLive, TheMainWindowAnswersTheUserWhileItsTextsDripIn) {
  const std::string official = long_site_address(server);
  server.set(kOfficialPath, official);
  server.set_drip(kOfficialPath, kDripBytesPerSecond);
  server.set_drip(kShopPath, kDripBytesPerSecond);
  app::Program program(environment());

  bool clicked = false;
  bool textsStillArriving = false;
  // Owned here, so that it cannot fire after the test should start-up block.
  QTimer user;
  user.setSingleShot(true);
  QObject::connect(&user, &QTimer::timeout, [&] {
    textsStillArriving = server.times_answered(kShopPath) == 0;
    // The user turns to page 基本.
    auto* tabs = qobject_cast<QTabWidget*>(program.model().control(ui::kMainWindow, "选择夹1"));
    if (!tabs || !tabs->isVisible()) return;
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    clicked = tabs->currentIndex() == 1;
  });
  user.start(300);
  program.start();

  EXPECT_TRUE(textsStillArriving);
  EXPECT_TRUE(clicked) << "no input handled while the texts were on their way";
  auto& model = program.model();
  EXPECT_EQ(model.text(ui::kMainWindow, ui::kSelf, ui::Property::Caption),
            "青岚辅助3.5   官网-" + official);
  EXPECT_EQ(program.texts().shop_address, server.address() + "/shop.html");
  EXPECT_EQ(main_browser(model)->page()->requestedUrl(), QUrl(QString::fromStdString(official)));
}

// A user who closes 主窗口 `ms` after start-up began, its texts still on
// their way. The timer is the test's own, so it cannot outlive the test.
void closeMainWindowAfter(QTimer& user, app::Program& program, int ms) {
  user.setSingleShot(true);
  QObject::connect(&user, &QTimer::timeout, [&program] {
    if (QWidget* window = program.model().window(ui::kMainWindow)) window->close();
  });
  user.start(ms);
}

// Closing 主窗口 while its texts are on their way ends its start-up quietly;
// the next 主窗口 runs start-up of its own in full.
TEST_F(StartupLive, ClosingTheMainWindowDuringItsFetchesStopsItsStartUp) {
  // Another window stays open, as 网页端窗口 would: the program goes on.
  QWidget other;
  other.show();
  server.set_drip(kOfficialPath, kDripBytesPerSecond);
  app::Program program(environment());
  QTimer user;
  closeMainWindowAfter(user, program, 300);
  program.start();
  EXPECT_EQ(program.model().window(ui::kMainWindow), nullptr);
  EXPECT_TRUE(program.texts().official_site_address.empty());
  EXPECT_EQ(server.times_asked(kShopPath), 0);

  server.set_drip(kOfficialPath, 0);
  program.start();
  EXPECT_EQ(program.model().text(ui::kMainWindow, ui::kSelf, ui::Property::Caption),
            "青岚辅助3.5   官网-" + server.address() + "/site.html");
}

// At the first start-up the program's event loop has not begun: closing the
// only window while its texts are on their way must still end the program
// once the loop begins, rather than leave it running with nothing shown.
TEST_F(StartupLive, ClosingTheOnlyWindowDuringStartUpEndsTheProgram) {
  server.set_drip(kOfficialPath, kDripBytesPerSecond);
  app::Program program(environment());
  QTimer user;
  closeMainWindowAfter(user, program, 300);
  program.start();

  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  giveUp.start(10000);
  EXPECT_EQ(QApplication::exec(), 0) << "the program went on without a window";
}

// The first page's browser has asked for its design page before step 8 sends
// it to the official site, and an official-site text that is no web address
// leaves it there.
TEST_F(StartupLive, TheDesignPageIsRequestedFirstAndOnlyWebAddressesReplaceIt) {
  auto& engineRequests = web::testing::LoopbackOnly::install();
  const QUrl design(settings::main_browser_design_address);
  for (const std::string& official : {long_site_address(server), std::string("file:///")}) {
    SCOPED_TRACE(official);
    server.set(kOfficialPath, official);
    server.set_drip(kOfficialPath, kDripBytesPerSecond);
    ui::HandlerTable handlers;
    ui::qt::QtWindowModel model(
        handlers, [](ui::Asset) { return std::span<const std::uint8_t>(); }, quietSeams());
    config::SharedTexts texts;
    app::Skin skin(skinDirectory, assets::asset(app::kSkinLibraryAsset),
                   [](const app::SkinLook&) {});
    bool designAskedBeforeStep8 = false;
    const net::FetchText fetch = web::fetch_while_dispatching(net::fetch_text);
    app::MainWindowStartup startup(
        model, texts, skin,
        [&](std::string_view address) {
          std::string text = fetch(address);
          if (address.ends_with(kShopPath))
            designAskedBeforeStep8 = engineRequests.requested(design);
          return text;
        },
        {}, server.address());
    startup.bind(handlers);

    model.loadWindow(ui::kMainWindow, false);

    EXPECT_TRUE(designAskedBeforeStep8);
    const bool web = official.starts_with("http");
    EXPECT_EQ(main_browser(model)->page()->requestedUrl(),
              web ? QUrl(QString::fromStdString(official)) : design);
    EXPECT_EQ(texts.official_site_address, official);
    if (!web) {
      // Given time, the browser still shows nothing of the file system.
      QTest::qWait(500);
      EXPECT_NE(main_browser(model)->url().scheme(), "file");
      EXPECT_FALSE(engineRequests.requested(QUrl("file:///")));
    }
    model.window(ui::kMainWindow)->close();
  }
}

}  // namespace
