// The created handler of 主窗口 against texts served on 127.0.0.1, on the
// recording window model: what it writes, in which order, and how often it
// runs as the window is loaded, closed and loaded again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window_startup.h"
#include "app/skin_library.h"
#include "assets/assets.h"
#include "base/gbk.h"
#include "config/build_settings.h"
#include "net/http.h"
#include "tests/support/fake_window_model.h"
#include "tests/support/page_server.h"
#include "ui/descriptions.h"

namespace fs = std::filesystem;
using namespace qinglan;
using app::MainWindowStartup;
using qinglan::testing::FakeWindowModel;
using qinglan::testing::PageServer;

namespace {

const std::string kOfficialPath = "/buy/qinglanguanwang.txt";
const std::string kShopPath = "/buy/qinglan.txt";
const std::string kHost = settings::official_site_host;

fs::path make_temporary_directory() {
  std::string pattern = (fs::temp_directory_path() / "startup-test-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

class MainWindowStartupTest : public ::testing::Test {
 protected:
  MainWindowStartupTest() {
    // Loading a window raises its created event the way the descriptions bind it.
    model.onCreate = [this](std::string_view window) {
      for (const auto& binding : ui::findWindowDescription(window)->events)
        if (binding.event == ui::Event::Created) handlers.dispatch(binding.handler);
    };
  }
  ~MainWindowStartupTest() override { fs::remove_all(skinDirectory); }

  // Binds the handler with texts fetched from `textServer`; every fetch, the
  // skin and the hand-over are logged beside the window operations.
  void bindStartup(const std::string& textServer) {
    startup = std::make_unique<MainWindowStartup>(
        model, texts, skin,
        [this](std::string_view address) {
          model.log.push_back("fetch " + std::string(address));
          return net::fetch_text(address);
        },
        [this] { model.log.emplace_back("hand over"); }, textServer);
    startup->bind(handlers);
  }

  void close(std::string_view window) { model.openWindows.erase(std::string(window)); }

  std::vector<std::string> steps() const {
    std::vector<std::string> out;
    for (const auto& line : model.log)
      if (!line.starts_with("load ")) out.push_back(line);
    return out;
  }

  fs::path skinDirectory = make_temporary_directory();
  FakeWindowModel model;
  ui::HandlerTable handlers;
  config::SharedTexts texts;
  app::Skin skin{skinDirectory, assets::asset(app::kSkinLibraryAsset),
                 [this](const app::SkinLook&) { model.log.emplace_back("skin"); }};
  std::unique_ptr<MainWindowStartup> startup;
};

TEST_F(MainWindowStartupTest, RunsTheStepsInOrderAndKeepsTheTextsAsFetched) {
  // GBK on the wire, with the line break a text file on the server ends in.
  const std::string official = "http://官网.example.com/首页\r\n";
  const std::string shop = "http://shop.example.com/buy?id=7";
  PageServer server({{kOfficialPath, base::utf8_to_gbk(official)}, {kShopPath, shop}});
  bindStartup(server.address());

  model.loadWindow(ui::kMainWindow, false);

  const std::vector<std::string> expected = {
      "skin",
      "fetch " + server.address() + kOfficialPath,
      "write 主窗口/ Caption=青岚辅助 [官网：" + kHost + "]",
      "write 主窗口/标_软件版本 Caption=软件版本：3.5",
      "write 主窗口/标_软件版本1 Caption=软件版本：3.5",
      "fetch " + server.address() + kShopPath,
      "write 主窗口/超文本浏览框1 Address=" + official,
      "write 主窗口/ Caption=青岚辅助3.5   官网-" + official,
      "hand over",
  };
  EXPECT_EQ(steps(), expected);
  EXPECT_EQ(server.paths_asked(), (std::vector<std::string>{kOfficialPath, kShopPath}));
  EXPECT_EQ(texts.version_text, "3.5");
  EXPECT_EQ(texts.official_site_address, official);
  EXPECT_EQ(texts.shop_address, shop);
}

TEST_F(MainWindowStartupTest, AnUnreachableServerStillCompletesStartUpSilently) {
  bindStartup(qinglan::testing::unreachable_address());

  model.loadWindow(ui::kMainWindow, false);

  EXPECT_EQ(model.text(ui::kMainWindow, ui::kSelf, ui::Property::Caption), "青岚辅助3.5   官网-");
  EXPECT_EQ(model.text(ui::kMainWindow, "标_软件版本", ui::Property::Caption), "软件版本：3.5");
  EXPECT_EQ(model.text(ui::kMainWindow, "标_软件版本1", ui::Property::Caption), "软件版本：3.5");
  EXPECT_EQ(model.logged("write 主窗口/超文本浏览框1"),
            std::vector<std::string>{"write 主窗口/超文本浏览框1 Address="});
  EXPECT_TRUE(texts.official_site_address.empty());
  EXPECT_TRUE(texts.shop_address.empty());
  EXPECT_TRUE(model.messages().empty());
  EXPECT_EQ(model.logged("hand over").size(), 1u);
}

TEST_F(MainWindowStartupTest, AFailedSkinDoesNotStopTheHandler) {
  // A library file that is not one: the skin cannot be attached.
  std::ofstream(skinDirectory / app::kSkinLibraryFileName) << "not a skin library";
  PageServer server({{kOfficialPath, "http://a.example/"}, {kShopPath, "http://b.example/"}});
  bindStartup(server.address());

  model.loadWindow(ui::kMainWindow, false);

  EXPECT_TRUE(model.logged("skin").empty());
  EXPECT_EQ(model.text(ui::kMainWindow, ui::kSelf, ui::Property::Caption),
            "青岚辅助3.5   官网-http://a.example/");
  EXPECT_TRUE(model.messages().empty());
}

TEST_F(MainWindowStartupTest, OnlyANewlyCreatedWindowRepeatsTheSteps) {
  PageServer server({{kOfficialPath, "http://a.example/"}, {kShopPath, "http://b.example/"}});
  bindStartup(server.address());

  model.loadWindow(ui::kMainWindow, false);
  const auto firstRun = steps();
  model.loadWindow(ui::kMainWindow, false);  // still open: brought to the front only
  EXPECT_EQ(steps(), firstRun);
  EXPECT_EQ(server.times_asked(kOfficialPath), 1);

  close(ui::kMainWindow);
  model.loadWindow(ui::kMainWindow, false);

  EXPECT_EQ(server.times_asked(kOfficialPath), 2);
  EXPECT_EQ(server.times_asked(kShopPath), 2);
  auto all = steps();
  ASSERT_EQ(all.size(), 2 * firstRun.size());
  EXPECT_TRUE(std::equal(firstRun.begin(), firstRun.end(), all.begin() + firstRun.size()));
}

// The official-site text goes into the caption as it is, but the browser is
// only sent to web addresses: a file or script address keeps it on its
// design page.
TEST_F(MainWindowStartupTest, OnlyAWebAddressFromTheServerReachesTheBrowser) {
  struct Case {
    std::string official;
    bool loads;
  };
  const Case cases[] = {{"file:///", false},         {"File:///etc/passwd\r\n", false},
                        {"/etc/passwd", false},      {"javascript:alert(1)", false},
                        {"about:blank", false},      {"HTTP://a.example/\r\n", true},
                        {"https://a.example/", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.official);
    model.log.clear();
    MainWindowStartup startup(
        model, texts, skin,
        [&](std::string_view address) {
          return address.ends_with(kOfficialPath) ? c.official : std::string("http://b.example/");
        },
        {}, "http://texts.test");
    startup.run();
    EXPECT_EQ(model.logged("write 主窗口/超文本浏览框1"),
              c.loads ? std::vector<std::string>{"write 主窗口/超文本浏览框1 Address=" + c.official}
                      : std::vector<std::string>{});
    EXPECT_EQ(model.text(ui::kMainWindow, ui::kSelf, ui::Property::Caption),
              "青岚辅助3.5   官网-" + c.official);
    EXPECT_EQ(texts.official_site_address, c.official);
  }
}

// While a text is on its way events are handled: the user may close 主窗口,
// or close it and have it opened afresh, whose own start-up then runs inside
// this one's wait. The older run must then leave the window alone.
TEST_F(MainWindowStartupTest, AWindowClosedOrReopenedDuringAFetchIsLeftToItsNewRun) {
  struct Case {
    const char* name;
    std::string_view closeDuring;  // the path whose fetch the user acts in
    bool reopen;
  };
  for (const Case& c : {Case{"closed during the first fetch", kOfficialPath, false},
                        Case{"closed during the second fetch", kShopPath, false},
                        Case{"reopened during the first fetch", kOfficialPath, true},
                        Case{"reopened during the second fetch", kShopPath, true}}) {
    SCOPED_TRACE(c.name);
    model.log.clear();
    model.props.clear();
    model.openWindows.clear();
    texts = {};
    bool acted = false;
    startup = std::make_unique<MainWindowStartup>(
        model, texts, skin,
        [&](std::string_view address) {
          const bool older = !acted;
          model.log.push_back("fetch " + std::string(address));
          if (!acted && address.ends_with(c.closeDuring)) {
            acted = true;
            close(ui::kMainWindow);
            if (c.reopen) model.loadWindow(ui::kMainWindow, false);
          }
          return std::string(older ? "http://old.example/" : "http://new.example/");
        },
        [this] { model.log.emplace_back("hand over"); }, "http://texts.test");
    startup->bind(handlers);

    model.loadWindow(ui::kMainWindow, false);

    ASSERT_TRUE(acted);
    EXPECT_EQ(model.logged("hand over").size(), c.reopen ? 1u : 0u);
    if (c.reopen) {
      // The newer run finished last and nothing of the older one came after it.
      EXPECT_EQ(model.log.back(), "hand over");
      EXPECT_EQ(model.text(ui::kMainWindow, ui::kSelf, ui::Property::Caption),
                "青岚辅助3.5   官网-http://new.example/");
      EXPECT_EQ(texts.shop_address, "http://new.example/");
    } else {
      EXPECT_EQ(model.logged("write 主窗口/超文本浏览框1").size(), 0u);
      EXPECT_TRUE(texts.shop_address.empty());
    }
  }
}

TEST_F(MainWindowStartupTest, TheTextServerDefaultsToTheBuildSetting) {
  std::vector<std::string> asked;
  MainWindowStartup defaults(model, texts, skin,
                             [&](std::string_view address) {
                               asked.emplace_back(address);
                               return std::string();
                             },
                             {});
  defaults.run();
  const std::string server = settings::text_server;
  EXPECT_EQ(asked, (std::vector<std::string>{server + kOfficialPath, server + kShopPath}));
}

}  // namespace
